#pragma once
// An entry of the in-memory dictionary: a headword and its fine parts of
// speech (newest first), every property stored as given.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/lexicon/EntryRep.h"
#include "engine/ej/lexicon/TemporaryRecords.h"

namespace pennaro {

class DictionaryRep_EX_Temporary;

// Shared between an in-memory dictionary and its entries: the dictionary
// clears it when it goes, so an entry that outlives its dictionary knows it.
struct TemporaryDictionaryLink {
    DictionaryRep_EX_Temporary* dictionary = nullptr;
    // Every change to the dictionary or one of its entries adds one.
    std::uint64_t changes = 0;
};

class EntryRep_EX_Temporary final : public EntryRep_EX {
public:
    EntryRep_EX_Temporary(std::shared_ptr<TemporaryDictionaryLink> link, std::string_view headword);
    ~EntryRep_EX_Temporary() override;

    std::string_view Headword() const { return headword_; }
    FinePOSRecord* FirstFinePOS() const { return finePOSes_; }
    // Takes every fine part of speech of the entry out of its CF group.
    void LeaveCFGroups();

    // The record a handle of this entry names; throws NoSuchDictionaryRecord.
    FinePOSRecord& FinePOSRecordOf(FinePOSId fp) const;
    ParaphraseRecord& ParaphraseRecordOf(ParaphraseId pp) const;

    // An empty handle once the dictionary is gone.
    Dictionary_EX GetDictionary() override;
    int GetHeadwordLength() override;
    void CopyHeadword(char* buffer, unsigned size) override;
    const char* GetHeadword() override;
    bool IsSameEntry(const EntryRep_LangPair_* other) override;

    ForwardIterator<FinePOS_EX> GetFinePOSes() override;
    FinePOS_EX AddFinePOS() override;
    void DeleteFinePOS(const FinePOS_EX& finePOS) override;
    FinePOS_EX GetCFLeader(FP fp) override;
    void SetCFLeader(FP fp, const FinePOS_EX& leader) override;
    ForwardIterator<FinePOS_EX> GetCFGroup(FP fp) override;
    int GetPOS(FP fp) override;
    void SetPOS(FP fp, int code) override;
    bool GetMarkA0(FP fp) override;
    void SetMarkA0(FP fp, bool on) override;
    bool GetMarkA1(FP fp) override;
    void SetMarkA1(FP fp, bool on) override;
    int GetVariantCode(FP fp) override;
    void SetVariantCode(FP fp, int code) override;
    bool GetParaphraseMark(PP pp) override;
    bool GetMarkB0(FP fp) override;
    void SetParaphraseMark(PP pp, bool on) override;
    void SetMarkB0(FP fp, bool on) override;
    bool GetMarkB1(FP fp) override;
    void SetMarkB1(FP fp, bool on) override;
    bool GetCannotBeginSent(FP fp) override;
    void SetCannotBeginSent(FP fp, bool on) override;
    bool GetCannotEndSent(FP fp) override;
    void SetCannotEndSent(FP fp, bool on) override;
    bool GetCannotBeginAndEndSent(FP fp) override;
    void SetCannotBeginAndEndSent(FP fp, bool on) override;
    std::int16_t GetParaphraseWeight(PP pp) override;
    std::int16_t GetFinePOSWeight(FP fp) override;
    void SetParaphraseWeight(PP pp, int weight) override;
    void SetFinePOSWeight(FP fp, int weight) override;
    FeatureStrings GetFeatureStrings(FP fp) override;
    void SetFeatureStrings(FP fp, const FeatureStrings& strings) override;
    const FeatureStrings* GetFeatureStringsData(FP fp) override;
    int GetDomainCountsSize(FP fp) override;
    std::vector<DomainCount> GetDomainCounts(FP fp) override;
    void SetDomainCounts(FP fp, const std::vector<DomainCount>& counts) override;
    ForwardIterator<Paraphrase_EX> GetParaphrases(FP fp) override;
    Paraphrase_EX AddParaphrase(FP fp) override;
    void DeleteParaphrase(FP fp, const Paraphrase_EX& paraphrase) override;
    FinePOS_EX GetParaphraseFinePOS(PP pp) override;
    std::string GetListedTargetText(PP pp) override;
    void SetListedTargetText(PP pp, const std::string& text) override;
    std::string GetTargetText(PP pp) override;
    void SetTargetText(PP pp, const std::string& text) override;
    int GetTargetPOS(PP pp) override;
    void SetTargetPOS(PP pp, int code) override;
    std::int32_t GetParaphraseSerial(PP pp) override;
    void SetParaphraseSerial(PP pp, std::int32_t serial) override;
    SemanticSlots GetSemanticSlots(PP pp) override;
    void SetSemanticSlots(PP pp, const SemanticSlots& slots) override;
    const SemanticSlots* GetSemanticSlotsData(PP pp) override;
    DomainSet GetParaphraseDomains(PP pp) override;
    void SetParaphraseDomains(PP pp, const DomainSet& domains) override;
    const DomainSet* GetParaphraseDomainsData(PP pp) override;
    std::string GetParaphraseNote(PP pp) override;
    void SetParaphraseNote(PP pp, const std::string& note) override;
    int GetParaphraseCode3(PP pp) override;
    void SetParaphraseCode3(PP pp, int code) override;

private:
    FinePOSRecord& LeaderRecordOf(FP fp) const;
    void FreeParaphrase(ParaphraseRecord& paraphrase);

    void Changed() { ++link_->changes; }

    std::shared_ptr<TemporaryDictionaryLink> link_;
    std::string headword_;
    FinePOSRecord* finePOSes_ = nullptr;  // newest first
    // Record tables; an id is an index here, and a deleted record leaves an
    // empty slot so its id never names another record.
    std::vector<std::unique_ptr<FinePOSRecord>> finePOSTable_;
    std::vector<std::unique_ptr<ParaphraseRecord>> paraphraseTable_;
};

}  // namespace pennaro
