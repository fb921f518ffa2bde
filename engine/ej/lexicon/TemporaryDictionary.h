#pragma once
// The in-memory dictionary: fully writable, lives only in memory. Sentence
// analysis, the rewriting dictionaries and the inflection helper keep the
// entries they make at run time in one. It takes no locks: it belongs to one
// owner that serialises its use.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/HeadwordCompare.h"
#include "engine/ej/lexicon/TemporaryEntry.h"

namespace pennaro {

class TempDict_EX_DictionaryLearningInterface;

// Headword order of in-memory entries; equal headwords keep the order in
// which they were added (the multiset inserts after its equals).
struct TemporaryEntryOrder {
    using is_transparent = void;
    static std::string_view HeadwordOf(const Entry_EX& entry) {
        return static_cast<const EntryRep_EX_Temporary*>(entry.Body())->Headword();
    }
    static std::string_view HeadwordOf(std::string_view key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return CompareHeadwords(HeadwordOf(a), HeadwordOf(b)) < 0;
    }
};

class DictionaryRep_EX_Temporary final : public DictionaryRep_EX {
public:
    static constexpr std::int16_t kInitialDictionaryId = 30001;
    // Keys longer than this find nothing.
    static constexpr unsigned kMaxKeyLength = 1023;

    using EntrySet = std::multiset<Entry_EX, TemporaryEntryOrder>;

    DictionaryRep_EX_Temporary();
    ~DictionaryRep_EX_Temporary() override;

    const EntrySet& Entries() const { return entries_; }
    // The learning interface if it has been asked for, else null.
    TempDict_EX_DictionaryLearningInterface* LearningIfMade() const { return learning_.get(); }

    std::int16_t GetDictionaryId() override { return dictionaryId_; }
    void SetDictionaryId(std::int16_t id) override { dictionaryId_ = id; }
    DomainSet GetDomains() override { return domains_; }
    void SetDomains(const DomainSet& domains) override { domains_ = domains; }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override;
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override;
    DictionaryInterface_* GetInterface(const std::string& name) override;
    bool IsWritable() override { return true; }
    std::uint64_t GetChangeCount() override { return link_->changes; }
    BidirectionalIterator<Entry_EX> Begin() override;
    BidirectionalIterator<Entry_EX> End() override;
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& entry) override;
    Entry_EX AddEntry(const std::string& headword) override;
    void DeleteEntry(const Entry_EX& entry) override;

private:
    BidirectionalIterator<Entry_EX> IteratorAt(EntrySet::const_iterator position);

    std::int16_t dictionaryId_ = kInitialDictionaryId;
    DomainSet domains_;
    EntrySet entries_;
    // Where the last lookup ended: AddEntry of the headword just looked up
    // inserts there in constant time.
    EntrySet::const_iterator lookupHint_;
    std::unique_ptr<TempDict_EX_DictionaryLearningInterface> learning_;
    std::shared_ptr<TemporaryDictionaryLink> link_;
};

// A new, empty in-memory dictionary.
Dictionary_EX MakeTemporaryDictionary();

}  // namespace pennaro
