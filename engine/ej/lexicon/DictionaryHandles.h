#pragma once
// The handles through which the engine sees every dictionary: Dictionary_EX
// and Entry_EX on counted bodies, FinePOS_EX and Paraphrase_EX naming one
// record inside an entry body. Every operation forwards to the body with the
// handle's id; the names of the operations are listed in OperationNames.md.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/lexicon/DESharedRep.h"
#include "engine/ej/lexicon/Iterators.h"
#include "engine/ej/lexicon/LexiconValues.h"
#include "engine/ej/lexicon/SharedRepHandle.h"

namespace pennaro {

class DictionaryRep_EX;
class EntryRep_EX;
class Entry_EX;
class FinePOS_EX;
class Paraphrase_EX;
class MaybeAnyLongerCallback;
class DictionaryInterface_;
template <class FinePOS, class Paraphrase>
class DictionaryLearningInterface_;

class Dictionary_EX : public SharedRepHandle<DictionaryRep_EX> {
public:
    // Keys this long or longer are never looked up: no dictionary holds them.
    static constexpr std::size_t kLookupKeyLimit = 256;

    using SharedRepHandle::SharedRepHandle;

    std::int16_t GetDictionaryId() const;
    void SetDictionaryId(std::int16_t id) const;
    DomainSet GetDomains() const;
    void SetDomains(const DomainSet& domains) const;

    // Entries filed under the key; keys of 256 bytes or more give an empty
    // iterator without asking the body (the callback is not called).
    ForwardIterator<Entry_EX> Lookup(const std::string& key,
                                     MaybeAnyLongerCallback* callback = nullptr) const;
    ForwardIterator<Entry_EX> LookupCString(const char* key,
                                            MaybeAnyLongerCallback* callback = nullptr) const;
    ForwardIterator<Entry_EX> LookupByPrefix(const std::string& prefix) const;

    DictionaryInterface_* GetInterface(const std::string& name) const;
    // The learning interface, or null when the dictionary offers none (or,
    // with onlyIfActive, when it offers an inactive one).
    DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>* GetLearningInterface(
        bool onlyIfActive) const;

    bool IsWritable() const;
    std::uint64_t GetChangeCount() const;
    BidirectionalIterator<Entry_EX> Begin() const;
    BidirectionalIterator<Entry_EX> End() const;
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& entry) const;
    Entry_EX AddEntry(const std::string& headword) const;
    void DeleteEntry(const Entry_EX& entry) const;
};

class Entry_EX : public SharedRepHandle<EntryRep_EX> {
public:
    // Headwords copied out of bodies that keep none in place fit this buffer.
    static constexpr unsigned kHeadwordBufferSize = 256;

    using DictionaryHandle = Dictionary_EX;
    using SharedRepHandle::SharedRepHandle;

    Dictionary_EX GetDictionary() const;
    int GetHeadwordLength() const;
    void CopyHeadword(char* buffer, unsigned size) const;
    std::string GetHeadword() const;
    bool IsSameEntry(const Entry_EX& other) const;
    ForwardIterator<FinePOS_EX> GetFinePOSes() const;
    FinePOS_EX AddFinePOS() const;
    void DeleteFinePOS(const FinePOS_EX& finePOS) const;
};

class FinePOS_EX {
public:
    FinePOS_EX() = default;
    FinePOS_EX(Entry_EX entry, FinePOSId id) : entry_(std::move(entry)), id_(id) {}

    const Entry_EX& GetEntry() const { return entry_; }
    FinePOSId GetId() const { return id_; }
    std::uint8_t GetMark() const { return mark_; }
    void SetMark(std::uint8_t mark) { mark_ = mark; }
    explicit operator bool() const { return static_cast<bool>(entry_); }

    // The same fine part of speech: the entry bodies call themselves the same
    // entry and the ids agree.
    bool IsSame(const FinePOS_EX& other) const;

    FinePOS_EX GetCFLeader() const;
    void SetCFLeader(const FinePOS_EX& leader) const;
    ForwardIterator<FinePOS_EX> GetCFGroup() const;
    int GetPOS() const;
    void SetPOS(int code) const;
    bool GetMarkA0() const;
    void SetMarkA0(bool on) const;
    bool GetMarkA1() const;
    void SetMarkA1(bool on) const;
    int GetVariantCode() const;
    void SetVariantCode(int code) const;
    bool GetMarkB0() const;
    void SetMarkB0(bool on) const;
    bool GetMarkB1() const;
    void SetMarkB1(bool on) const;
    bool GetCannotBeginSent() const;
    void SetCannotBeginSent(bool on) const;
    bool GetCannotEndSent() const;
    void SetCannotEndSent(bool on) const;
    bool GetCannotBeginAndEndSent() const;
    void SetCannotBeginAndEndSent(bool on) const;
    std::int16_t GetFinePOSWeight() const;
    void SetFinePOSWeight(int weight) const;
    FeatureStrings GetFeatureStrings() const;
    void SetFeatureStrings(const FeatureStrings& strings) const;
    const FeatureStrings* GetFeatureStringsData() const;
    int GetDomainCountsSize() const;
    std::vector<DomainCount> GetDomainCounts() const;
    void SetDomainCounts(const std::vector<DomainCount>& counts) const;
    ForwardIterator<Paraphrase_EX> GetParaphrases() const;
    Paraphrase_EX AddParaphrase() const;
    void DeleteParaphrase(const Paraphrase_EX& paraphrase) const;

    // The name of the fine part of speech's category (GetPOS) in the category
    // name list; empty for a code outside it.
    std::string GetCategoryCode() const;
    // The headword as shown in lookup results: for verbs and for the
    // adjectives ADJ04 to ADJ06 followed by the particle words of the feature
    // strings ("_" shown as a space).
    std::u16string GetSourceText() const;

private:
    Entry_EX entry_;
    FinePOSId id_ = 0;
    std::uint8_t mark_ = 0;
};

class Paraphrase_EX {
public:
    Paraphrase_EX() = default;
    Paraphrase_EX(Entry_EX entry, ParaphraseId id) : entry_(std::move(entry)), id_(id) {}

    const Entry_EX& GetEntry() const { return entry_; }
    ParaphraseId GetId() const { return id_; }
    explicit operator bool() const { return static_cast<bool>(entry_); }

    bool IsSame(const Paraphrase_EX& other) const;

    FinePOS_EX GetFinePOS() const;
    std::string GetListedTargetText() const;
    void SetListedTargetText(const std::string& text) const;
    std::string GetTargetText() const;
    void SetTargetText(const std::string& text) const;
    int GetTargetPOS() const;
    void SetTargetPOS(int code) const;
    bool GetParaphraseMark() const;
    void SetParaphraseMark(bool on) const;
    std::int16_t GetParaphraseWeight() const;
    void SetParaphraseWeight(int weight) const;
    std::int32_t GetParaphraseSerial() const;
    void SetParaphraseSerial(std::int32_t serial) const;
    SemanticSlots GetSemanticSlots() const;
    void SetSemanticSlots(const SemanticSlots& slots) const;
    const SemanticSlots* GetSemanticSlotsData() const;
    DomainSet GetParaphraseDomains() const;
    void SetParaphraseDomains(const DomainSet& domains) const;
    const DomainSet* GetParaphraseDomainsData() const;
    std::string GetParaphraseNote() const;
    void SetParaphraseNote(const std::string& note) const;
    int GetParaphraseCode3() const;
    void SetParaphraseCode3(int code) const;

private:
    Entry_EX entry_;
    ParaphraseId id_ = 0;
};

}  // namespace pennaro

// The bodies complete the handles: whoever sees a handle can copy, drop and
// call it.
#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/EntryRep.h"
