#pragma once
// Composite dictionaries: one dictionary over an ordered list of member
// dictionaries. A lookup hands out every entry of the first member, then of
// the second, and so on, with no merging and no duplicate removal; a member
// is asked only when the iteration reaches it. Word-list interfaces are
// merged: one member's own when only one has it, a list of the composite's
// (answering through the composite's lookups) when several do.
//
// The rewriting composite wraps each member in a rewriting dictionary itself
// and can remember, for every entry that rewriting made, the dictionary entry
// it was made from.
#include <memory>
#include <vector>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

class CompositeDictionaryRep_EX : public DictionaryRep_EX {
public:
    explicit CompositeDictionaryRep_EX(std::vector<Dictionary_EX> members);
    ~CompositeDictionaryRep_EX() override;

    const std::vector<Dictionary_EX>& Members() const { return *members_; }

    std::int16_t GetDictionaryId() override { ThrowNotSupported(); }
    void SetDictionaryId(std::int16_t) override { ThrowNotSupported(); }
    // Every member's domains together.
    DomainSet GetDomains() override;
    void SetDomains(const DomainSet&) override { ThrowNotSupported(); }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override;
    // Always empty, whatever the members could answer.
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override;
    DictionaryInterface_* GetInterface(const std::string& name) override;
    bool IsWritable() override { return false; }
    // The sum of the members' counts.
    std::uint64_t GetChangeCount() override;
    BidirectionalIterator<Entry_EX> Begin() override { ThrowNotSupported(); }
    BidirectionalIterator<Entry_EX> End() override { ThrowNotSupported(); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX&) override { ThrowNotSupported(); }
    Entry_EX AddEntry(const std::string&) override { ThrowNotSupported(); }
    void DeleteEntry(const Entry_EX&) override { ThrowNotSupported(); }

private:
    [[noreturn]] void ThrowNotSupported();
    DictionaryInterface_* MergedWordList(const std::string& name, std::unique_ptr<DictionaryInterface_>& slot);

    std::shared_ptr<const std::vector<Dictionary_EX>> members_;
    std::unique_ptr<DictionaryInterface_> grammaticalFormWords_, lowerCaseWords_, cannotBeginSent_,
        cannotEndSent_, cannotBeginAndEndSent_, canUseUpPeriod_, singleWordsWithPeriods_;
};

class RewritingCompositeDictionaryRep_XX final : public CompositeDictionaryRep_EX {
public:
    // The members are rewriting dictionaries.
    using CompositeDictionaryRep_EX::CompositeDictionaryRep_EX;

    bool IsRemembering() const { return remembering_; }
    // On: every member records, for each entry its lookups hand out that it
    // made by rewriting, the entry it was made from. Off: the records go.
    void SetRemembering(bool on);
    // The entry a lookup of this composite handed out, mapped to the
    // dictionary entry it was made from by the first member that owns it;
    // an entry no member owns, or one made while remembering was off, is
    // answered as it is.
    Entry_EX BaseEntryOf(const Entry_EX& entry);

private:
    bool remembering_ = false;
};

// A composite over copies of the member handles, in the given order.
Dictionary_EX MakeComposite(std::vector<Dictionary_EX> members);

// A rewriting composite: every dictionary wrapped with MakeRewriting, in
// order; remembering off.
Dictionary_EX MakeRewritingComposite(const std::vector<Dictionary_EX>& dictionaries,
                                     const MorphologyTableSet& tables);

// The two operations of a rewriting composite through its handle; a handle
// on any other dictionary throws std::bad_cast.
void SetRememberingRewrites(const Dictionary_EX& composite, bool on);
Entry_EX BaseEntryOf(const Entry_EX& entry, const Dictionary_EX& composite);

// The dictionary stack of a pipeline component: a composite whose members
// are rewriting dictionaries over the listed dictionaries, in consultation
// order. Each component builds its own, so each owns its scratch areas.
Dictionary_EX BuildRewritingStack(const std::vector<Dictionary_EX>& dictionaries,
                                  const MorphologyTableSet& tables);

}  // namespace pennaro
