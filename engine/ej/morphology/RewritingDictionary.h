#pragma once
// Rewriting dictionaries: a dictionary that looks a key up in the dictionary
// it wraps under every candidate key that its rule sets make of it (an
// inflected, derived, differently spelled, hyphenated or capitalised form
// reaching its base form), lets the acceptors of each candidate judge and
// possibly replace the entries found, and hands the accepted entries out one
// at a time. Entries the acceptors derive are built in the dictionary's
// scratch area. The search is lazy: nothing past the entry handed out is
// computed before the caller advances.
//
// A rewriting dictionary is used by one thread at a time (its scratch area
// changes during lookups); each pipeline component builds its own stack over
// the shared underlying dictionaries.
#include <memory>
#include <optional>
#include <vector>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/morphology/MorphologyTables.h"
#include "engine/ej/morphology/RewritingRules.h"
#include "engine/ej/morphology/ScratchArea.h"

namespace pennaro {

class RewritingDictionaryRep_ : public DictionaryRep_EX {
public:
    // The scratch area's dictionary takes the wrapped dictionary's id.
    RewritingDictionaryRep_(Dictionary_EX wrapped, std::vector<RuleSet> ruleSets);

    const Dictionary_EX& Wrapped() const { return wrapped_; }
    ScratchArea& Scratch() { return *scratch_; }
    const std::vector<RuleSet>& RuleSets() const { return *ruleSets_; }

    // Origin tracking: while on, every entry a lookup hands out that differs
    // from the entry found in the wrapped dictionary is recorded with it.
    void SetOriginTracking(bool on) { scratch_->SetOriginTracking(on); }
    bool IsTrackingOrigins() { return scratch_->Origins() != nullptr; }
    // Whether the entry comes from the wrapped dictionary or the scratch area.
    bool ClaimsEntry(const Entry_EX& entry);
    // An entry of the wrapped dictionary as it is; a derived entry mapped to
    // the entry it was made from; the entry itself when nothing was recorded.
    Entry_EX BaseEntryOf(const Entry_EX& entry);

    std::int16_t GetDictionaryId() override { return wrapped_.GetDictionaryId(); }
    void SetDictionaryId(std::int16_t) override { ThrowNotSupported(); }
    DomainSet GetDomains() override { return wrapped_.GetDomains(); }
    void SetDomains(const DomainSet&) override { ThrowNotSupported(); }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override;
    ForwardIterator<Entry_EX> LookupPrefix(const std::string&) override { ThrowNotSupported(); }
    DictionaryInterface_* GetInterface(const std::string&) override { return nullptr; }
    bool IsWritable() override { return false; }
    std::uint64_t GetChangeCount() override { return wrapped_.GetChangeCount(); }
    BidirectionalIterator<Entry_EX> Begin() override { ThrowNotSupported(); }
    BidirectionalIterator<Entry_EX> End() override { ThrowNotSupported(); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX&) override { ThrowNotSupported(); }
    Entry_EX AddEntry(const std::string&) override { ThrowNotSupported(); }
    void DeleteEntry(const Entry_EX&) override { ThrowNotSupported(); }

    class EntryResultIteratorRep;

protected:
    [[noreturn]] void ThrowNotSupported();

private:
    Dictionary_EX wrapped_;
    std::shared_ptr<ScratchArea> scratch_;
    std::shared_ptr<const std::vector<RuleSet>> ruleSets_;
};

// The engine's rewriting dictionary: adds the word-list interfaces, answered
// through its own rewriting lookup, and refuses learning.
class RewritingDictionary_EX_Rep final : public RewritingDictionaryRep_ {
public:
    using RewritingDictionaryRep_::RewritingDictionaryRep_;
    ~RewritingDictionary_EX_Rep() override;

    DictionaryInterface_* GetInterface(const std::string& name) override;

    // The rule sets every rewriting dictionary of this kind of dictionary
    // gets, in the order they are applied.
    static std::vector<RuleSet> DefaultRuleSets(const Dictionary_EX& dictionary,
                                                const MorphologyTableSet& tables);

private:
    std::unique_ptr<DictionaryInterface_> lowerCaseWords_, cannotBeginSent_, cannotEndSent_,
        canUseUpPeriod_, singleWordsWithPeriods_;
};

// A rewriting dictionary over the dictionary with the default rule sets.
Dictionary_EX MakeRewriting(const Dictionary_EX& dictionary, const MorphologyTableSet& tables);

// The same with the given rule sets.
Dictionary_EX MakeRewritingWithRules(const Dictionary_EX& dictionary, std::vector<RuleSet> ruleSets);

}  // namespace pennaro
