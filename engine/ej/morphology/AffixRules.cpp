/*
 * Rewrites words by prefix and suffix rules and turns the dictionary entry of a resulting stem
 * into an entry for the affixed word. A rule set's Apply returns an iterator that pairs each
 * candidate with an acceptor; when a stem's entry is found, the acceptor runs it through the
 * derivation template of the rule that gave the stem. Rules lie in groups, and at most one rule of
 * a group yields a candidate in a pass. The derived entries live in the scratch area, which also
 * remembers refusals. NextAffixMatch walks the same tables without iterators or acceptors.
 */
#include "engine/ej/morphology/AffixRules.h"

#include <cctype>
#include <cstring>

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/morphology/DerivationTemplates.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/morphology/EntryCopying.h"
#include "engine/ej/morphology/ScratchArea.h"
#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {
namespace {

// This limit counts a terminator, so a suffix result has at most 159 characters; the prefix limit
// counts characters alone and lets exactly 80 through.
constexpr std::size_t kSuffixBuffer = 160;
constexpr std::size_t kMaxPrefixResult = 80;

// strchr also finds the terminating zero of its string, so a zero character has to be ruled out
// first. Y counts as a vowel and not as a consonant.
bool IsConsonant(char c) { return c && std::strchr("BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz", c); }
bool IsVowel(char c) { return c && std::strchr("AEIOUYaeiouy", c); }
bool IsAsciiCapital(char c) { return c >= 'A' && c <= 'Z'; }
char Lower(char c) { return IsAsciiCapital(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// For example, "stopped" with pattern "CCed" and replacement "C" leaves the stem "sto", binds C to
// p and gives "stop". Capital C, D, V and W in a pattern are always classes, so a literal c, d, v
// or w must be written in lower case. `out` is left untouched on failure.
bool MatchSuffixPattern(std::string& out, std::size_t bufferSize, std::string_view word,
                        std::string_view replacement, std::string_view pattern, int minimumStem) {
    // Signed arithmetic makes a pattern longer than the word give a negative stem, which is
    // refused, where an unsigned difference would wrap to a huge length.
    const long stem = static_cast<long>(word.size()) - static_cast<long>(pattern.size());
    if (stem < minimumStem || stem < 0) return false;
    if (static_cast<std::size_t>(stem) + replacement.size() + 1 > bufferSize) return false;
    char consonant = 0, vowel = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i], w = word[stem + i];
        switch (p) {
        case 'C':
            // Bound letters are compared with their case, unlike literal ones: "CC" matches "pp"
            // but not "pP".
            if (!IsConsonant(w) || (consonant && consonant != w)) return false;
            consonant = w;
            break;
        case 'D':
            if (!IsConsonant(w)) return false;
            break;
        case 'V':
            if (!IsVowel(w) || (vowel && vowel != w)) return false;
            vowel = w;
            break;
        case 'W':
            if (!IsVowel(w)) return false;
            break;
        default:
            if (Lower(p) != Lower(w)) return false;
        }
    }
    out.assign(word.substr(0, stem));
    for (std::size_t j = 0; j < replacement.size(); ++j) {
        const char r = replacement[j];
        // Where the replacement reaches past the end of the word there is no letter to take, and
        // the replacement's own character stands in.
        const char atSuffix = stem + j < word.size() ? word[stem + j] : r;
        switch (r) {
        case 'C': out.push_back(consonant ? consonant : r); break;
        case 'V': out.push_back(vowel ? vowel : r); break;
        case 'D':
        case 'W': out.push_back(atSuffix); break;
        default: out.push_back(r);
        }
    }
    return true;
}

std::string ApplyAffixRule(const AffixRule& rule, std::string_view word) {
    std::string result;
    if (!rule.prefix) {
        // With a minimum stem of 0 the suffix may be the whole word. If the replacement is empty
        // too, the result is empty, which callers cannot tell from a rule that does not apply.
        if (!MatchSuffixPattern(result, kSuffixBuffer, word, rule.replacement, rule.affix, 0)) result.clear();
        return result;
    }
    const std::string& prefix = rule.affix;
    if (word.size() < prefix.size()) return {};
    // Only the word's letter is lowered, so a prefix must be stored in lower case to match.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(word[i]) != prefix[i]) return {};
    result = rule.replacement;
    result.append(word.substr(prefix.size()));
    if (result.size() > kMaxPrefixResult) return {};
    if (!result.empty() && IsAsciiCapital(word[0]))
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

// Positions run through both tables as one sequence: with P prefix rules, suffix rule i has
// position P + i. A caller that resumes from the returned position gets at most one match per
// group.
AffixMatch NextAffixMatch(const MorphologyTables& tables, std::size_t position, std::string_view word) {
    const std::size_t prefixCount = tables.prefixRules.size();
    const std::size_t end = prefixCount + tables.suffixRules.size();
    for (; position < end; ++position) {
        const bool prefix = position < prefixCount;
        const auto& rules = prefix ? tables.prefixRules : tables.suffixRules;
        const std::size_t index = prefix ? position : position - prefixCount;
        std::string stem = ApplyAffixRule(rules[index], word);
        if (stem.empty()) continue;
        // The search for the next group stays within the table of the match. After the last prefix
        // group it ends at prefixCount, which is also the position of the first suffix rule, so
        // the walk passes into the second table without a special case.
        std::size_t next = index + 1;
        while (next < rules.size() && !rules[next].groupStart) ++next;
        AffixMatch match;
        match.position = prefix ? next : next + prefixCount;
        match.stem = std::move(stem);
        match.derivation = &tables.TemplateOf(rules[index]);
        return match;
    }
    return {end, {}, nullptr};
}

namespace {

// The candidates of one affix table for a word: the word itself, then one
// stem per rule group that applies. Once the word itself has led to an
// accepted entry the iterator yields no stems: a dictionary's own word is
// preferred to affix analysis.
class AffixRuleIteratorRep : public ForwardIteratorRep_<RuleApplicationResult> {
public:
    AffixRuleIteratorRep(MorphologyTableSet tables, const std::vector<AffixRule>* rules,
                         std::string input)
        : tables_(std::move(tables)), rules_(rules), input_(input), whole_(std::move(input)) {}

    AffixRuleIteratorRep* Clone() const override { return new AffixRuleIteratorRep(*this); }

    RuleApplicationResult Current() const override {
        // The acceptor of the word itself gets the address of stop_, through which Advance learns
        // that an entry was accepted. A clone has its own stop_, so acceptors made before the copy
        // still report to the original.
        if (index_ == 0)
            return {whole_, EntryAcceptor(new NotifyingEntryAcceptorRep(&stop_))};
        // The acceptor is given whole_ and not the rewritten part, so the derived entry is headed
        // by the full input, also when only its first word was rewritten.
        const DerivationTemplate& t = tables_.morphology->TemplateOf((*rules_)[index_ - 1]);
        return {candidate_, EntryAcceptor(new AffixEntryAcceptorRep(whole_, &t, tables_))};
    }

    void Advance() override {
        if (stop_) {
            index_ = Count() + 1;
            return;
        }
        // From the input itself the search starts at rule 1. From a rule that matched, the rest of
        // its group is passed over: with groups starting at rules 1 and 4 and a match at 2, it
        // goes on at 4.
        std::size_t k = index_ + 1;
        if (index_ > 0)
            while (k <= Count() && !(*rules_)[k - 1].groupStart) ++k;
        for (; k <= Count(); ++k) {
            const AffixRule& rule = (*rules_)[k - 1];
            // Templates that make entries without a stem entry are not for this iterator. Skipping
            // such a rule, or one that does not apply, moves to the next rule of the same group.
            if (tables_.morphology->TemplateOf(rule).makeEntry) continue;
            std::string stem = ApplyAffixRule(rule, input_);
            if (stem.empty()) continue;
            candidate_ = std::move(stem) + rest_;
            index_ = k;
            return;
        }
        index_ = Count() + 1;
    }

    // Only the place in the table is compared, so the answer has a meaning just between iterators
    // over the same word and table.
    bool Equals(const ForwardIteratorRep_<RuleApplicationResult>& other) const override {
        auto* same = dynamic_cast<const AffixRuleIteratorRep*>(&other);
        return same && same->index_ == index_;
    }

    bool AtEnd() const override { return index_ > Count(); }

protected:
    AffixRuleIteratorRep(const AffixRuleIteratorRep&) = default;
    std::size_t Count() const { return rules_->size(); }

    MorphologyTableSet tables_;
    const std::vector<AffixRule>* rules_;
    std::string input_;      // what the rules rewrite
    std::string whole_;      // what index 0 yields and the acceptors derive
    std::string rest_;       // appended to every stem
    std::string candidate_;
    std::size_t index_ = 0;  // 0: the input itself; k: rule k counted from 1
    // Mutable because Current is const and still hands out a writable address.
    mutable bool stop_ = false;
};

// Rewrites only the first word and joins the stem to the untouched remainder: "bills of lading"
// can propose "bill of lading". Nothing inserts a space at the join, so rest_ has to bring its
// own.
class FirstWordAffixRuleIteratorRep final : public AffixRuleIteratorRep {
public:
    FirstWordAffixRuleIteratorRep(MorphologyTableSet tables, const std::vector<AffixRule>* rules,
                                  const std::string& input)
        : AffixRuleIteratorRep(std::move(tables), rules, input) {
        const char* cursor = input.c_str();
        input_ = NextSpaceDelimitedToken(cursor);
        // The remainder must be saved before the next line, which moves the cursor on to see
        // whether another word follows.
        rest_ = cursor;
        moreWords_ = !NextSpaceDelimitedToken(cursor).empty();
    }

    FirstWordAffixRuleIteratorRep* Clone() const override {
        return new FirstWordAffixRuleIteratorRep(*this);
    }

    void Advance() override {
        if (!moreWords_) {
            stop_ = true;
            index_ = Count() + 1;
            return;
        }
        AffixRuleIteratorRep::Advance();
    }

private:
    FirstWordAffixRuleIteratorRep(const FirstWordAffixRuleIteratorRep&) = default;

    bool moreWords_ = false;
};

// The derivation of one fine part of speech; the derived entry is made on
// the first success.
bool DeriveFinePOS(const DerivationTemplate& t, const FeatureTable& features, const FinePOS_EX& stem,
                   const std::string& stemHeadword, const std::string& word, const Dictionary_EX& scratch,
                   std::optional<Entry_EX>& derived) {
    const int pos = stem.GetPOS();
    if (pos != t.stemPOSCode) return false;
    // A capitalised word is not derived from a lower-case stem entry: "Walked" is refused for the
    // headword "walk".
    if (!word.empty() && IsAsciiCapital(word[0]) && !IsAsciiCapital(stemHeadword[0])) return false;
    const FeatureStrings strings = stem.GetFeatureStrings();
    FeatureStrings output;
    // Every feature field has to pass before anything is written, so a refusal in the last field
    // leaves no half-made entry in the scratch dictionary.
    for (int k = 0; k < FeatureStrings::kFieldCount; ++k) {
        std::string field = strings.Field(k);
        if (field.find('?') != std::string::npos)
            field = CompleteFeatureString(features, static_cast<unsigned>(pos), static_cast<unsigned>(k), field);
        if (!TemplateMatchFeatures(t, field, k)) return false;
        CopyFeatureString(output.fields[k], TemplateOutputFeatures(t, field, k).c_str());
    }
    const std::int16_t weight = TemplateAdjustWeight(t, stem.GetFinePOSWeight());
    // The entry is shared by all parts of speech of the stem that succeed; those after the first
    // add to it.
    if (!derived) derived = scratch.AddEntry(word);
    FinePOS_EX copy = CopyFinePOSInto(*derived, stem);
    // The stem's variant code does not carry over to the derived word.
    copy.SetVariantCode(0);
    copy.SetPOS(t.derivedPOSCode);
    copy.SetFeatureStrings(output);
    copy.SetFinePOSWeight(weight);
    for (auto paraphrases = stem.GetParaphrases(); !paraphrases.AtEnd(); paraphrases.Advance()) {
        const Paraphrase_EX source = paraphrases.Current();
        const SemanticSlots slots = TemplateDerivedSlots(t, source.GetSemanticSlots());
        const std::string note = TemplateExpandNote(t, source.GetParaphraseNote());
        const std::string target = TemplateExpandTarget(t, source.GetTargetText(), word, stemHeadword);
        const int targetPOS = TemplateTargetPOS(t, source.GetTargetPOS());
        Paraphrase_EX paraphrase = CopyParaphraseInto(copy, source);
        paraphrase.SetTargetText(target);
        if (!note.empty()) paraphrase.SetParaphraseNote(note);
        paraphrase.SetTargetPOS(targetPOS);
        paraphrase.SetSemanticSlots(slots);
    }
    return true;
}

}  // namespace

const std::vector<AffixRule>& Affix_EX_RewriterRuleSetRep::Rules() const {
    switch (table_) {
    case AffixTable::kPrefix: return tables_.morphology->prefixRules;
    case AffixTable::kSuffix: return tables_.morphology->suffixRules;
    case AffixTable::kFirstWord: break;
    }
    return tables_.morphology->firstWordRules;
}

// Only the word of the input is used; its acceptor and the callback play no part here.
ResultIterator Affix_EX_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                  MaybeAnyLongerCallback*) const {
    return ResultIterator(new AffixRuleIteratorRep(tables_, &Rules(), input.word));
}

ResultIterator FirstWordAffix_EX_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                           MaybeAnyLongerCallback*) const {
    return ResultIterator(new FirstWordAffixRuleIteratorRep(tables_, &Rules(), input.word));
}

RuleSet MakeAffixRuleSet(const MorphologyTableSet& tables, AffixTable table) {
    if (table == AffixTable::kFirstWord) return RuleSet(new FirstWordAffix_EX_RewriterRuleSetRep(tables));
    return RuleSet(new Affix_EX_RewriterRuleSetRep(tables, table));
}

// `entry` comes in as the stem's entry and is replaced by the derived one only when the result is
// true.
bool AffixEntryAcceptorRep::Accept(Entry_EX& entry, ScratchArea& scratch) {
    if (IsUserDictionaryId(entry.GetDictionary())) return false;
    const std::string stemHeadword = entry.GetHeadword();
    // Counted in bytes of the headword: "go" is too short to be a stem, "run" is long enough.
    if (stemHeadword.size() < 3) return false;
    if (const auto* earlier = scratch.FindDerivation(word_, template_, entry)) {
        // A remembered derivation without an entry is a refusal, repeated without trying the
        // template again.
        if (!earlier->derived) return false;
        entry = *earlier->derived;
        return true;
    }
    std::optional<Entry_EX> derived;
    // The single results are not needed: one success is enough, and it shows in `derived` holding
    // an entry.
    for (auto finePOSes = entry.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance())
        DeriveFinePOS(*template_, *tables_.features, finePOSes.Current(), stemHeadword, word_,
                      scratch.Dictionary(), derived);
    // This has to come before `entry` is overwritten, because the stem's entry is part of the key
    // under which the derivation is found again.
    scratch.RememberDerivation(word_, template_, entry, derived);
    if (!derived) return false;
    entry = *derived;
    return true;
}

}  // namespace pennaro
