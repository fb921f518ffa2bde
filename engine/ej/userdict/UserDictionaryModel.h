#pragma once
// An open user dictionary file seen through the engine's dictionary model:
// DictionaryRep_EX_50UserDict answers key lookups with the matching forms of
// the file's entries, and each form of an entry becomes a read-only
// EntryRep_EX_50UserDict (one fine part of speech, one paraphrase) whose
// category, feature strings, weight, translation, semantic slots and phrase
// come from the user-entry code table and the "UD_" word templates.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/EntryRep.h"
#include "engine/ej/morphology/MorphologyTables.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserDictionary.h"
#include "platform/com/ComPtr.h"

namespace pennaro {

class UDStatisticsInterface;

// The three interfaces of one open user dictionary file, each holding a
// reference (the two specific ones null when the object lacks them).
// Members are released in reverse order: translation, file, object.
struct UDFileInterfaces {
    UDFileInterfaces() = default;
    explicit UDFileInterfaces(IUnknown* fileObject);

    ComPtr<IUnknown> objectUnknown;
    ComPtr<IUDFile> fileInterface;
    ComPtr<IUDFileTranslation> translationInterface;
};

// The id a user dictionary answers until the loader numbers it.
inline constexpr std::int16_t kUnnumberedUserDictionaryId = 10000;

// The key under which a form is filed: the form without the trailing
// particle or preposition words its kind carries (one for Adj_prep, VT_prep,
// VT_part, VI_prep; two for VT_part_prep, VI_part_prep); a form with fewer
// blanks than that stays whole. Byte for byte, case kept.
std::string KeyForm(std::string_view form, int partOfSpeech, int verbSubtype, int adjectiveType);

// The text that stands for the counter-th "#" of a feature string: for a verb
// or adjective the counter-th word from the end, otherwise the form with
// blanks written "_" (double-byte characters stepped over); then an ASCII
// capital first byte is lowered and any other non-letter first byte is "q".
std::string FormWordText(std::string_view form, int partOfSpeech, int counter);

class DictionaryRep_EX_50UserDict final : public DictionaryRep_EX {
public:
    // `tables` supply the "UD_" word templates of the entries.
    DictionaryRep_EX_50UserDict(IUnknown* fileObject, bool modifiable,
                                std::shared_ptr<const MorphologyTables> tables);
    ~DictionaryRep_EX_50UserDict() override;

    const UDFileInterfaces& Files() const { return files_; }
    // Learning on: the "DictionaryLearningInterface" is made (once). Off: it
    // is deleted after the file is saved; a failing save is thrown as an
    // HResultError (learning is off all the same).
    void EnableLearning(bool on);
    const MorphologyTables& Tables() const { return *tables_; }
    // How many lookups reached the file (the dead-end shortcut spares calls).
    std::uint64_t FileLookupCount() const { return fileLookups_; }

    std::int16_t GetDictionaryId() override { return id_; }
    void SetDictionaryId(std::int16_t id) override { id_ = id; }
    DomainSet GetDomains() override { return {}; }
    void SetDomains(const DomainSet&) override;
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override;
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override;
    DictionaryInterface_* GetInterface(const std::string& name) override;
    bool IsWritable() override { return modifiable_; }
    std::uint64_t GetChangeCount() override;
    BidirectionalIterator<Entry_EX> Begin() override;
    BidirectionalIterator<Entry_EX> End() override;
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& entry) override;
    Entry_EX AddEntry(const std::string& headword) override;
    void DeleteEntry(const Entry_EX& entry) override;

private:
    [[noreturn]] void ThrowNotSupported();
    std::uint64_t FileChangeCount();

    std::int16_t id_ = kUnnumberedUserDictionaryId;
    bool modifiable_;
    UDFileInterfaces files_;
    std::shared_ptr<const MorphologyTables> tables_;

    std::mutex interfaceLock_;
    std::unique_ptr<DictionaryInterface_> browsing_;
    std::unique_ptr<DictionaryInterface_> miscInfo_;
    std::unique_ptr<DictionaryInterface_> lowerCaseWords_;
    std::unique_ptr<DictionaryInterface_> canUseUpPeriod_;
    std::unique_ptr<DictionaryInterface_> singleWordsWithPeriods_;
    std::unique_ptr<UDStatisticsInterface> learning_;
    std::unique_ptr<DictionaryInterface_> inOrder_;

    // The dead-end shortcut: no stored key is longer than deadEndPrefix_ and
    // begins with it, as long as the file has not changed since.
    std::mutex lookupLock_;
    bool deadEndPrefixUnset_ = true;
    std::string deadEndPrefix_;
    std::uint64_t deadEndChangeCount_ = 0;
    std::uint64_t fileLookups_ = 0;
};

// One form of one entry group. Immutable: everything is computed at
// construction, every setter throws NotSupportedOnReadOnlyDictionary.
class EntryRep_EX_50UserDict final : public EntryRep_EX {
public:
    // The row of the form; the entry must have one (MakeUserEntry checks).
    EntryRep_EX_50UserDict(DictionaryRep_EX_50UserDict* dictionary, IUDEntryGroup* group,
                           const UDEntryInOSS_EX& record, int formIndex, int codeRow);

    const DictionaryRep_EX_50UserDict* Owner() const { return dictionary_; }
    int FormIndex() const { return formIndex_; }
    int CodeRow() const { return codeRow_; }
    IUDEntryGroup* Group() const { return group_.Get(); }

    Dictionary_EX GetDictionary() override;
    int GetHeadwordLength() override { return static_cast<int>(key_.size()); }
    void CopyHeadword(char* buffer, unsigned size) override;
    const char* GetHeadword() override { return nullptr; }
    bool IsSameEntry(const EntryRep_LangPair_* other) override;

    ForwardIterator<FinePOS_EX> GetFinePOSes() override;
    FinePOS_EX AddFinePOS() override { ThrowReadOnly(); }
    void DeleteFinePOS(const FinePOS_EX&) override { ThrowReadOnly(); }
    FinePOS_EX GetCFLeader(FP fp) override;
    void SetCFLeader(FP, const FinePOS_EX&) override { ThrowReadOnly(); }
    ForwardIterator<FinePOS_EX> GetCFGroup(FP fp) override;
    int GetPOS(FP) override { return pos_; }
    void SetPOS(FP, int) override { ThrowReadOnly(); }
    bool GetMarkA0(FP) override { return false; }
    void SetMarkA0(FP, bool) override { ThrowReadOnly(); }
    bool GetMarkA1(FP) override { return false; }
    void SetMarkA1(FP, bool) override { ThrowReadOnly(); }
    int GetVariantCode(FP) override { return variantCode_; }
    void SetVariantCode(FP, int) override { ThrowReadOnly(); }
    bool GetParaphraseMark(PP) override { return false; }
    bool GetMarkB0(FP) override { return false; }
    void SetParaphraseMark(PP, bool) override { ThrowReadOnly(); }
    void SetMarkB0(FP, bool) override { ThrowReadOnly(); }
    bool GetMarkB1(FP) override { return false; }
    void SetMarkB1(FP, bool) override { ThrowReadOnly(); }
    bool GetCannotBeginSent(FP) override { return false; }
    void SetCannotBeginSent(FP, bool) override { ThrowReadOnly(); }
    bool GetCannotEndSent(FP) override { return false; }
    void SetCannotEndSent(FP, bool) override { ThrowReadOnly(); }
    std::int16_t GetParaphraseWeight(PP) override { return 0; }
    std::int16_t GetFinePOSWeight(FP) override { return weight_; }
    void SetParaphraseWeight(PP, int) override { ThrowReadOnly(); }
    void SetFinePOSWeight(FP, int) override { ThrowReadOnly(); }
    FeatureStrings GetFeatureStrings(FP) override { return features_; }
    void SetFeatureStrings(FP, const FeatureStrings&) override { ThrowReadOnly(); }
    const FeatureStrings* GetFeatureStringsData(FP) override { return nullptr; }
    int GetDomainCountsSize(FP) override { return 0; }
    std::vector<DomainCount> GetDomainCounts(FP) override { return {}; }
    void SetDomainCounts(FP, const std::vector<DomainCount>&) override { ThrowReadOnly(); }
    ForwardIterator<Paraphrase_EX> GetParaphrases(FP fp) override;
    Paraphrase_EX AddParaphrase(FP) override { ThrowReadOnly(); }
    void DeleteParaphrase(FP, const Paraphrase_EX&) override { ThrowReadOnly(); }
    FinePOS_EX GetParaphraseFinePOS(PP) override;
    std::string GetListedTargetText(PP) override { return listedTarget_; }
    void SetListedTargetText(PP, const std::string&) override { ThrowReadOnly(); }
    std::string GetTargetText(PP) override { return target_; }
    void SetTargetText(PP, const std::string&) override { ThrowReadOnly(); }
    int GetTargetPOS(PP) override { return targetPOS_; }
    void SetTargetPOS(PP, int) override { ThrowReadOnly(); }
    std::int32_t GetParaphraseSerial(PP) override { return 0; }
    void SetParaphraseSerial(PP, std::int32_t) override { ThrowReadOnly(); }
    SemanticSlots GetSemanticSlots(PP) override { return slots_; }
    void SetSemanticSlots(PP, const SemanticSlots&) override { ThrowReadOnly(); }
    const SemanticSlots* GetSemanticSlotsData(PP) override { return nullptr; }
    DomainSet GetParaphraseDomains(PP) override { return {}; }
    void SetParaphraseDomains(PP, const DomainSet&) override { ThrowReadOnly(); }
    const DomainSet* GetParaphraseDomainsData(PP) override;
    std::string GetParaphraseNote(PP) override { return phrase_; }
    void SetParaphraseNote(PP, const std::string&) override { ThrowReadOnly(); }
    int GetParaphraseCode3(PP) override { return 0; }
    void SetParaphraseCode3(PP, int) override { ThrowReadOnly(); }

private:
    FinePOS_EX FinePOSOfForm(int form);

    DictionaryRep_EX_50UserDict* dictionary_;  // outlives its entries' use
    Dictionary_EX keepDictionary_;             // ... and is kept alive by them
    ComPtr<IUDEntryGroup> group_;
    UDEntryInOSS_EX record_;
    int formIndex_;
    int codeRow_;
    std::string key_;
    int pos_ = 0;
    int variantCode_ = 0;
    std::int16_t weight_ = 0;
    FeatureStrings features_;
    std::string listedTarget_;
    std::string target_;
    int targetPOS_ = 0;
    SemanticSlots slots_{};
    std::string phrase_;
};

// The entry of a group's form, or nullopt when the form is empty or no code
// row classifies it (such a form is never an entry).
std::optional<Entry_EX> MakeUserEntry(DictionaryRep_EX_50UserDict* dictionary, IUDEntryGroup* group,
                                      int formIndex);

// A handle on a new body for the file object (the caller keeps its own
// reference on the object).
Dictionary_EX MakeUserDictionary(IUnknown* fileObject, bool modifiable,
                                 std::shared_ptr<const MorphologyTables> tables);

}  // namespace pennaro
