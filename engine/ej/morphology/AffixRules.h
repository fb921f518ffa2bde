#pragma once
// The affix rule sets: for a word they propose the word itself and then one
// stem per rule group whose pattern matches; a stem carries an acceptor that,
// when the stem is found, derives an entry for the affixed word from the
// stem's entry through the group's derivation template.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/morphology/MorphologyTables.h"
#include "engine/ej/morphology/RewritingRules.h"

namespace pennaro {

// The suffix matcher. The pattern is as long as the suffix it matches; its
// letters match either case, except the classes "C" (a consonant, the same
// one wherever it stands), "D" (any consonant), "V" (a vowel, Y included, the
// same one wherever it stands) and "W" (any vowel). On success `out` is the
// word's stem followed by the replacement, in which "C" and "V" stand for the
// bound letters and "D" and "W" for the word's letter at the same place of
// the suffix. Fails when the stem would be shorter than the minimum or the
// result would not fit a buffer of `bufferSize` bytes with its terminator.
bool MatchSuffixPattern(std::string& out, std::size_t bufferSize, std::string_view word,
                        std::string_view replacement, std::string_view pattern, int minimumStem);

// The rule's rewrite of a word, or an empty string when it does not apply.
// A prefix rule keeps a capital at the start of the word (Remake gives Make).
std::string ApplyAffixRule(const AffixRule& rule, std::string_view word);

// For the unknown-word entry builder: from `position` (0 to 209 the prefix
// table, then the suffix table) the first rule that applies, without group
// skipping and without skipping make-entry templates. Returns its stem and
// template and the position of the next group start after it; an empty stem
// and the end position when none applies.
struct AffixMatch {
    std::size_t position = 0;
    std::string stem;
    const DerivationTemplate* derivation = nullptr;
};
AffixMatch NextAffixMatch(const MorphologyTables& tables, std::size_t position, std::string_view word);

// The table a rule set works over.
enum class AffixTable { kPrefix, kSuffix, kFirstWord };

class Affix_EX_RewriterRuleSetRep : public RuleSetRep_ {
public:
    Affix_EX_RewriterRuleSetRep(MorphologyTableSet tables, AffixTable table)
        : tables_(std::move(tables)), table_(table) {}

    ResultIterator Apply(const RuleApplicationResult& input,
                         MaybeAnyLongerCallback* callback) const override;
    Affix_EX_RewriterRuleSetRep* Clone() const override {
        return new Affix_EX_RewriterRuleSetRep(*this);
    }

protected:
    const std::vector<AffixRule>& Rules() const;

    MorphologyTableSet tables_;
    AffixTable table_;
};

// Over the first-word table: strips a plural from the first word of a
// multi-word term; a single word yields only itself.
class FirstWordAffix_EX_RewriterRuleSetRep final : public Affix_EX_RewriterRuleSetRep {
public:
    explicit FirstWordAffix_EX_RewriterRuleSetRep(MorphologyTableSet tables)
        : Affix_EX_RewriterRuleSetRep(std::move(tables), AffixTable::kFirstWord) {}

    ResultIterator Apply(const RuleApplicationResult& input,
                         MaybeAnyLongerCallback* callback) const override;
    FirstWordAffix_EX_RewriterRuleSetRep* Clone() const override {
        return new FirstWordAffix_EX_RewriterRuleSetRep(*this);
    }
};

RuleSet MakeAffixRuleSet(const MorphologyTableSet& tables, AffixTable table);

// Derives an entry for the affixed word from the stem's entry; the result is
// remembered in the scratch area, refusals included, so that a word looked
// up again reuses it.
class AffixEntryAcceptorRep final : public EntryAcceptorRep_ {
public:
    AffixEntryAcceptorRep(std::string word, const DerivationTemplate* derivation,
                          MorphologyTableSet tables)
        : word_(std::move(word)), template_(derivation), tables_(std::move(tables)) {}

    bool Accept(Entry_EX& entry, ScratchArea& scratch) override;
    AffixEntryAcceptorRep* Clone() const override { return new AffixEntryAcceptorRep(*this); }
    void Notify() override {}

private:
    std::string word_;
    const DerivationTemplate* template_;
    MorphologyTableSet tables_;
};

}  // namespace pennaro
