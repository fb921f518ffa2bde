/*
 * Checks a table set once, in the constructor, and afterwards hands out rows and runs of it
 * read-only. The constructor follows offsets and counts from the rule index down to the ancestor
 * lists, so the accessors that cut a run out of a table need no range test, as long as the record
 * they are given belongs to the same table set. Accessors that take a bare row number test it and
 * throw GrammarTableError, while the searches answer with null, false or an empty span.
 */
#include "engine/ej/grammar/GrammarTables.h"

#include <algorithm>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"

namespace pennaro {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw GrammarTableError("grammar tables: " + what); }

void Require(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

bool ValidCategory(int category, size_t categoryCount) {
    return category >= 0 && size_t(category) < categoryCount;
}

}  // namespace

GrammarTables::GrammarTables(std::shared_ptr<const FeatureTable> features, GrammarTableData data)
    : features_(std::move(features)), data_(std::move(data)) {
    // This test must stay ahead of the next statement, which dereferences the pointer. The
    // constraint table reads data_ because the parameter has already been moved from.
    Require(features_ != nullptr, "no feature table");
    constraints_ = ConstraintTable(*features_, data_.constraintWords);
    const GrammarTableData& d = data_;
    const size_t categories = features_->CategoryCount();

    for (uint16_t c : {d.specials.root, d.specials.capitalSequence, d.specials.fragment,
                       d.specials.fragmentTop, d.specials.rawWords})
        Require(ValidCategory(c, categories), "special category " + std::to_string(c) +
                                                  " is not a grammar category");

    // Id 0 means no constraint and is skipped. Get() is called only for its check of the id; its
    // FeatureTableError is turned into GrammarTableError with the row added, so a bad id is
    // reported like the other faults.
    auto checkTriple = [&](const ConstraintTriple& triple, const std::string& where) {
        for (uint16_t id : triple) {
            if (id == 0) continue;
            try {
                constraints_.Get(id);
            } catch (const FeatureTableError& e) {
                Fail(where + ": constraint " + std::to_string(id) + ": " + e.what());
            }
        }
    };

    // Rules and their index.
    Require(!d.rules.empty() && d.rules.size() <= 0x10000, "rule table size");
    // Row numbers are uint16_t, which reaches 65535, hence at most 65536 rows; the unused row 0
    // has to be there even when no row follows it.
    Require(d.scoreRows.size() >= 1 && d.scoreRows.size() <= 0x10000, "score row count");
    Require(d.ruleProperties.size() == d.rules.size(), "one property byte per rule row");
    Require(d.ruleIndex.size() == categories, "one index entry per category");
    // The blocks must tile the rows from 1 on, in category order. A block at row 1 with one unary
    // and two binary plain rules puts the next category's firstRule at 4, and a category without
    // rules still has to carry the running row number.
    size_t row = 1;
    for (size_t c = 0; c < categories; ++c) {
        const RuleIndexEntry& e = d.ruleIndex[c];
        Require(e.firstRule == row, "rule block of category " + std::to_string(c) + " is not where the previous block ends");
        row += size_t(e.unaryPlain) + e.binaryPlain + e.unaryPrimed + e.binaryPrimed;
        Require(row <= d.rules.size(), "rule block of category " + std::to_string(c) + " runs past the table");
        for (int primed = 0; primed < 2; ++primed) {
            size_t at = primed ? e.rightPrimed : e.rightPlain;
            size_t binary = primed ? e.binaryPrimed : e.binaryPlain;
            size_t total = 0;
            int previous = -1;
            // The end mark is the only normal way out of the loop, so the bound is tested before
            // each read. Callers of RightCategories() get a bare pointer and depend on that mark
            // being there.
            for (;; ++at) {
                Require(at < d.rightCategories.size(), "right-category list of category " + std::to_string(c) + " has no end mark");
                const RightCategoryEntry& r = d.rightCategories[at];
                if (r.key == kRightCategoryEnd) break;
                // Starting from -1 lets key 0 come first, and the strict comparison also rules out
                // the same key twice. Key / 2 drops the primed bit, so key 53 is category 26.
                Require(int(r.key) > previous, "right-category list of category " + std::to_string(c) + " is not sorted");
                Require(ValidCategory(r.key / 2, categories), "right-category key " + std::to_string(r.key));
                previous = r.key;
                total += r.count;
            }
            Require(total == binary, "right-category list of category " + std::to_string(c) + " does not cover its binary rules");
        }
    }
    Require(row == d.rules.size(), "rule rows outside every category's block");
    for (size_t r = 1; r < d.rules.size(); ++r) {
        const GrammarRule& rule = d.rules[r];
        std::string where = "rule row " + std::to_string(r);
        Require(rule.mother >= 0 && rule.mother < kFirstUnlistedCategory, where + ": mother category");
        Require(rule.scoreRow >= 1 && rule.scoreRow < d.scoreRows.size(), where + ": score row");
        // firstInstruction counts groups of four words while instructionCount counts single words:
        // 3 and 7 mean words 12 to 18, so the table needs at least 19.
        Require(size_t(rule.firstInstruction) * 4 + rule.instructionCount <= d.programWords.size(),
                where + ": program outside the program table");
        checkTriple(rule.motherConstraints, where);
        checkTriple(rule.firstConstraints, where);
        checkTriple(rule.secondConstraints, where);
    }
    checkTriple(d.penaltyConstraint, "penalty constraint");

    // Rule information, elements, templates, steps.
    Require(d.ruleInfo.size() == d.scoreRows.size(), "one rule information record per score row");
    for (size_t s = 1; s < d.ruleInfo.size(); ++s) {
        const GrammarRuleInfo& info = d.ruleInfo[s];
        std::string where = "score row " + std::to_string(s);
        Require(info.elementCount >= 1 &&
                    size_t(info.firstElement) + info.elementCount <= d.elements.size(),
                where + ": elements outside the element table");
        // The template nodes and the children form one pre-order sequence
        // (element j's new nodes, then child j); every new node's children
        // must be there.
        const size_t children = info.elementCount >= 2 ? info.elementCount - 2 : 0;
        // Holds, for each template node still being filled, how many children it is owed. The
        // mother and closing records are not children, so four records give two. For one node over
        // a second node that takes two children, the stack goes [1], [0 2], [0 1] and then
        // empties; a count of 3 in the second node would leave [0 1] and fail below.
        std::vector<size_t> open;
        // Takes one item of the sequence: it fills a place in the innermost open node, then opens
        // places for its own children. With nothing open it stands at the top level, where the
        // number of items is not limited.
        auto item = [&](size_t childCount) {
            if (!open.empty()) --open.back();
            if (childCount) open.push_back(childCount);
            while (!open.empty() && open.back() == 0) open.pop_back();
        };
        for (size_t i = 0; i < info.elementCount; ++i) {
            const RuleElement& e = d.elements[info.firstElement + i];
            bool last = i + 1 == info.elementCount;
            Require(last == (e.kind == kElementClose), where + ": misplaced closing record");
            Require(e.kind == kElementClose || e.kind == kElementPlain || e.kind == kElementPrimed ||
                        (e.kind >= kElementFirstEmpty && e.kind <= kElementLastEmpty),
                    where + ": element kind " + std::to_string(e.kind));
            Require(size_t(e.firstTemplate) + e.templateCount <= d.templates.size(),
                    where + ": templates outside the template table");
            // New nodes are taken before the child of the same record, as pre-order needs: a
            // parent has to be open when its first child arrives.
            for (size_t t = 0; t < e.templateCount; ++t) item(d.templates[e.firstTemplate + t].childCount);
            if (i < children) item(0);
        }
        Require(open.empty(), where + ": a template node has more children than there are");
        Require(size_t(info.firstStep) + info.stepCount <= d.steps.size(),
                where + ": steps outside the step table");
    }

    // Semantic codes.
    Require(d.semanticCodes.size() == size_t(kSemanticAtomCount), "one semantic code row per atom");
    for (size_t code = 0; code < d.semanticCodes.size(); ++code) {
        const SemanticCodeRow& c = d.semanticCodes[code];
        Require(c.depthIndex < d.depths.size(), "semantic code " + std::to_string(code) + ": depth index");
        Require(size_t(c.firstAncestor) + c.ancestorCount <= d.ancestors.size(),
                "semantic code " + std::to_string(code) + ": ancestors outside the table");
        for (size_t i = 0; i < c.ancestorCount; ++i) {
            const AncestorEntry& a = d.ancestors[c.firstAncestor + i];
            Require(a.code > 0 && a.code < d.semanticCodes.size(), "ancestor code " + std::to_string(a.code));
            Require(i == 0 || d.ancestors[c.firstAncestor + i - 1].code < a.code,
                    "ancestors of semantic code " + std::to_string(code) + " are not sorted");
        }
    }

    // IsFunctionCategory() searches this list by halving, so an unsorted one would give wrong
    // answers without any error.
    Require(std::is_sorted(d.functionCategories.begin(), d.functionCategories.end()),
            "function categories are not sorted");
    for (const FragmentRank& f : d.fragmentRanks)
        Require(ValidCategory(f.category, categories), "fragment rank category " + std::to_string(f.category));
    // A name must stay below its limit, at 19 characters or fewer, while a conversion text may
    // fill all 25.
    for (const ScoreOverride& o : d.overrides)
        Require(o.name.size() < kOverrideNameBytes, "override name " + o.name + " is too long");
    for (size_t i = 0; i < d.conversionCodes.size(); ++i) {
        const ConversionCode& c = d.conversionCodes[i];
        Require(c.text.size() <= kConversionTextBytes && c.items.size() <= kConversionMaxItems,
                "conversion code " + std::to_string(c.code) + " is too long");
        // FindConversionCode() stops at the first match, so a second entry with the same number
        // could never be found.
        for (size_t j = 0; j < i; ++j)
            Require(d.conversionCodes[j].code != c.code, "conversion code " + std::to_string(c.code) + " twice");
    }
}

const GrammarRule& GrammarTables::Rule(uint16_t row) const {
    Require(row < data_.rules.size(), "no rule row " + std::to_string(row));
    return data_.rules[row];
}

const RuleIndexEntry& GrammarTables::IndexOf(uint16_t category) const {
    Require(category < data_.ruleIndex.size(), "no index entry for category " + std::to_string(category));
    return data_.ruleIndex[category];
}

std::span<const uint16_t> GrammarTables::Program(const GrammarRule& rule) const {
    return std::span<const uint16_t>(data_.programWords)
        .subspan(size_t(rule.firstInstruction) * 4, rule.instructionCount);
}

const ScoreRow& GrammarTables::Score(uint16_t row) const {
    Require(row < data_.scoreRows.size(), "no score row " + std::to_string(row));
    return data_.scoreRows[row];
}

const GrammarRuleInfo& GrammarTables::Info(uint16_t scoreRow) const {
    Require(scoreRow < data_.ruleInfo.size(), "no rule information for score row " + std::to_string(scoreRow));
    return data_.ruleInfo[scoreRow];
}

std::span<const RuleElement> GrammarTables::Elements(const GrammarRuleInfo& info) const {
    return std::span<const RuleElement>(data_.elements).subspan(info.firstElement, info.elementCount);
}

std::span<const TemplateNode> GrammarTables::Templates(const RuleElement& element) const {
    return std::span<const TemplateNode>(data_.templates)
        .subspan(element.firstTemplate, element.templateCount);
}

std::span<const ConversionStep> GrammarTables::Steps(const GrammarRuleInfo& info) const {
    return std::span<const ConversionStep>(data_.steps).subspan(info.firstStep, info.stepCount);
}

const ConversionCode* GrammarTables::FindConversionCode(uint16_t code) const {
    for (const ConversionCode& c : data_.conversionCodes)
        if (c.code == code) return &c;
    return nullptr;
}

const ScoreOverride* GrammarTables::FindOverride(uint16_t key, std::string_view name) const {
    for (const ScoreOverride& o : data_.overrides)
        if (o.key == key && o.name == name) return &o;
    return nullptr;
}

bool GrammarTables::IsFunctionCategory(uint16_t category) const {
    return std::binary_search(data_.functionCategories.begin(), data_.functionCategories.end(), category);
}

// A code beyond the table gives an empty span instead of an exception, so CodeHolds() can be asked
// about it.
std::span<const AncestorEntry> GrammarTables::Ancestors(uint16_t code) const {
    if (code >= data_.semanticCodes.size()) return {};
    const SemanticCodeRow& row = data_.semanticCodes[code];
    return std::span<const AncestorEntry>(data_.ancestors).subspan(row.firstAncestor, row.ancestorCount);
}

// Equality comes first, so a code holds for itself even without a row in the table. The scan then
// passes over entries whose relation is not is-a.
bool GrammarTables::CodeHolds(uint16_t listed, uint16_t code) const {
    if (listed == code) return true;
    for (const AncestorEntry& a : Ancestors(listed))
        if (a.code == code && a.relation == kRelationIsA) return true;
    return false;
}

}  // namespace pennaro
