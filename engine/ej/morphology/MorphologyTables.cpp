/*
 * Checks the morphology tables, fills in the codes their names stand for, and picks cache slots
 * for words. Resolve goes through the word templates, the derivation templates and then the three
 * rule tables, and throws at the first fault, leaving the codes set so far in place. Once it
 * succeeds, TemplateOf can index the templates by a rule's templateIndex without a check. The
 * names stay as written, so Resolve can run again after rows are added.
 */
#include "engine/ej/morphology/MorphologyTables.h"

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/lexicon/LexiconValues.h"

namespace pennaro {
namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw MorphologyTableError(where + ": " + message);
}

// Takes the name by value: the apostrophe is cut from a copy, and the table keeps it for
// serialization and for a later Resolve. Pass null for marked where the mark does not matter.
int ResolvePOS(const DerivationTemplate& t, std::string name, bool* marked) {
    const bool apostrophe = !name.empty() && name.back() == '\'';
    if (apostrophe) name.pop_back();
    if (marked) *marked = apostrophe;
    const int code = CategoryCodeOfName(name);
    if (code < 0) Fail("template " + t.name, "no category \"" + name + "\"");
    return code;
}

void CheckRules(const MorphologyTables& tables, const std::vector<AffixRule>& rules,
                const char* table) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const AffixRule& rule = rules[i];
        const std::string where = std::string(table) + " rule " + std::to_string(i + 1);
        if (rule.templateIndex >= tables.templates.size()) Fail(where, "names no template");
        if (i == 0 && !rule.groupStart) Fail(where, "the first rule must start a group");
        // Only a rule that continues a group is compared with the one before it; a group start may
        // name any existing template.
        if (i > 0 && !rule.groupStart && rules[i - 1].templateIndex != rule.templateIndex)
            Fail(where, "the rules of a group name one template");
        if (rule.affix.empty()) Fail(where, "has no affix");
        if (rule.affix.size() > 10 || rule.replacement.size() > 10)
            Fail(where, "affixes and replacements have at most 10 bytes");
    }
}

}  // namespace

// The bytes are added and divided by 101: "cat" gives 99 + 97 + 116 = 312, slot 9, and so does
// "act". The caller must therefore compare Slot::word before using a slot. No lock is taken here;
// users sharing the cache need to hold Lock() as long as they use the reference.
VariantCache::Slot& VariantCache::SlotOf(const std::string& word) {
    unsigned sum = 0;
    for (unsigned char c : word) sum += c;
    return slots_[sum % kSlotCount];
}

void MorphologyTables::Resolve() {
    for (WordTemplate& w : wordTemplates) {
        if (w.label.empty() || w.label.size() > 31) Fail("word template " + w.label, "labels have 1 to 31 bytes");
        if (w.suffix.size() > 31) Fail("word template " + w.label, "suffixes have at most 31 bytes");
        w.pos = CategoryCodeOfName(w.category);
        if (w.pos < 0) Fail("word template " + w.label, "no category \"" + w.category + "\"");
        for (const auto& f : w.features)
            if (f.size() > FeatureStrings::kMaxLength)
                Fail("word template " + w.label, "feature strings have at most 100 characters");
    }
    for (DerivationTemplate& t : templates) {
        t.stemPOSCode = ResolvePOS(t, t.stemPOS, nullptr);
        t.derivedPOSCode = ResolvePOS(t, t.derivedPOS, &t.derivedMarked);
        for (int k = 0; k < 3; ++k) {
            if (t.required[k].size() > FeatureStrings::kMaxLength ||
                t.output[k].size() > FeatureStrings::kMaxLength)
                Fail("template " + t.name, "feature patterns have at most 100 characters");
        }
        for (int b = 0; b < DerivationTemplate::kSemanticBlockCount; ++b) {
            if (t.semantics[b].size() > DerivationTemplate::kSemanticNamesPerBlock)
                Fail("template " + t.name, "a semantic block has at most 10 names");
            // Emptied first, so that a repeated Resolve does not append the codes a second time.
            t.semanticCodes[b].clear();
            for (const std::string& name : t.semantics[b]) {
                const int code = SemanticAtomCode(name);
                // Zero is refused along with negative codes.
                if (code <= 0) Fail("template " + t.name, "no semantic atom \"" + name + "\"");
                t.semanticCodes[b].push_back(static_cast<std::int16_t>(code));
            }
        }
    }
    CheckRules(*this, prefixRules, "prefix");
    CheckRules(*this, suffixRules, "suffix");
    CheckRules(*this, firstWordRules, "first-word");
    // CheckRules does not look at the side, so the prefix flag is compared here with the table
    // that holds the rule.
    for (const AffixRule& rule : prefixRules)
        if (!rule.prefix) Fail("prefix table", "holds a suffix rule");
    for (const auto* rules : {&suffixRules, &firstWordRules})
        for (const AffixRule& rule : *rules)
            if (rule.prefix) Fail("suffix tables", "hold a prefix rule");
}

}  // namespace pennaro
