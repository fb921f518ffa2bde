#pragma once
// The named interfaces of a user dictionary beyond the word lists: learning
// values kept in the user's entries themselves, the entry group and file
// object behind an engine entry (browsing and editing), the walk group by
// group, and the dictionary's information. The dictionary body makes each
// once and owns it (UserDictionaryModel.h).
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/InOrderDictionaryIteratorInterface.h"
#include "engine/ej/userdict/UserDictionaryModel.h"

namespace pennaro {

inline constexpr const char kUDBrowsingAndEditingInterfaceName[] = "UDBrowsingAndEditingInterface";

// A fine part of speech, paraphrase or entry handed to a user dictionary's
// interface that is no entry of that dictionary (or a fine part of speech
// and a paraphrase of two different entries). Nothing was changed.
class NotAnEntryOfThisUserDictionary : public std::invalid_argument {
public:
    NotAnEntryOfThisUserDictionary()
        : std::invalid_argument("the handle names no entry of this user dictionary") {}
};

// The entry body behind a handle when it is an entry of `dictionary`;
// throws NotAnEntryOfThisUserDictionary otherwise.
EntryRep_EX_50UserDict& UserEntryOf(const Entry_EX& entry, const DictionaryRep_EX_50UserDict* dictionary);

// The learning value a form's stored count and flags stand for: with any of
// the flag bits 0x0B a fixed-point value (the count's low 16 bits, signed,
// / 2048); otherwise a number of recorded uses, min(count, 100) steps of
// LearnedUseWeight from 0 (a count below 0 counts as none). Clamped to
// -1 to 1.
float UserEntryLearnedValue(std::int32_t count, std::uint32_t flags);
// The stored count of a learning value: the largest integer not above
// value x 2048, the value first clamped to -1 to 1.
std::int16_t UserEntryLearningCount(float value);

// Learning values in the entries: a value belongs to one form of one entry
// (the fine part of speech's form) and is written into the file at once,
// one commit per change; a failed commit is thrown (HResultError) and
// leaves the file and every entry as they were. Entry bodies made before a
// change keep what they read; a new lookup sees the change.
class UDStatisticsInterface final : public DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX> {
public:
    UDStatisticsInterface(DictionaryRep_EX_50UserDict* dictionary, UDFileInterfaces files);

    // Every form of every entry to count 0 and flags 0, in one commit.
    void ClearAll() override;
    // Always true: a form never learned has the value 0.
    bool GetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, float* value) override;
    void Forget(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) override;
    void SetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, float value) override;
    bool IsActive() override { return true; }
    // The values live in the entries: no learning file is used.
    void AttachLearningFile(const char*) override {}

    // Writes the file out through its IPersistFile (a failure is thrown).
    void SaveFile();

private:
    struct Form {
        IUDEntryGroup* group;
        int index;
    };
    Form FormOf(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) const;

    DictionaryRep_EX_50UserDict* dictionary_;
    UDFileInterfaces files_;
    std::mutex lock_;
};

class UDBrowsingAndEditingInterface_ : public virtual DictionaryInterface_ {
public:
    // The entry group behind a paraphrase of this dictionary, with a
    // reference for the caller.
    virtual IUDEntryGroup* GetUserEntry(const Paraphrase_EX& paraphrase) = 0;
    // The file object, with a reference for the caller.
    virtual IDispatch* GetFileObject() = 0;
};

class Dict_EX50_UDBrowsingAndEditingInterface final : public UDBrowsingAndEditingInterface_ {
public:
    Dict_EX50_UDBrowsingAndEditingInterface(DictionaryRep_EX_50UserDict* dictionary, ComPtr<IDispatch> file)
        : dictionary_(dictionary), file_(std::move(file)) {}
    IUDEntryGroup* GetUserEntry(const Paraphrase_EX& paraphrase) override;
    IDispatch* GetFileObject() override;

private:
    DictionaryRep_EX_50UserDict* dictionary_;
    ComPtr<IDispatch> file_;
};

// The group-by-group walk over the file's in-order iterators; a missing
// IUDFile is E_NOINTERFACE, an index past the end DISP_E_BADINDEX (both
// thrown as HResultError).
class Dict_UD50_InOrderDictionaryIteratorInterface final : public InOrderDictionaryIteratorInterface_ {
public:
    Dict_UD50_InOrderDictionaryIteratorInterface(DictionaryRep_EX_50UserDict* dictionary, UDFileInterfaces files)
        : dictionary_(dictionary), files_(std::move(files)) {}
    BidirectionalIterator<Entry_EX> BeginGroups() override;
    BidirectionalIterator<Entry_EX> EndGroups() override;
    // Passes the other groups under the entry's headword (also those
    // differing from it in ASCII case only) to the one that is the same
    // entry.
    BidirectionalIterator<Entry_EX> FindGroup(const Entry_EX& entry) override;
    long GroupCount() override;
    BidirectionalIterator<Entry_EX> GroupAt(long index) override;
    // std::bad_cast for an iterator not made by this interface.
    long IndexOfGroup(const BidirectionalIterator<Entry_EX>& iterator) override;

private:
    ComPtr<IUDEntryBidirectionalIterator> InOrder() const;

    DictionaryRep_EX_50UserDict* dictionary_;
    UDFileInterfaces files_;
};

// Entry count, file size and writability, each asked of the file.
class Dictionary_EX_UD_MiscDictInfoIface final : public MiscelaneousDictionaryInfoInterface_ {
public:
    explicit Dictionary_EX_UD_MiscDictInfoIface(UDFileInterfaces files) : files_(std::move(files)) {}
    unsigned NumberOfEntries() override;
    unsigned FileSize() override;
    bool Modifiable() override;

private:
    LONG Ask(HRESULT (IUDFile::*what)(LONG*));
    UDFileInterfaces files_;
};

// Whether the dictionary is a user dictionary of this model.
bool IsUserDictionary(const Dictionary_EX& dictionary);

// Switches a user dictionary's learning on (its learning interface made) or
// off (the interface deleted after the file is saved; a failing save is
// thrown). std::bad_cast for a dictionary that is no user dictionary.
void EnableUserDictionaryLearning(const Dictionary_EX& dictionary, bool on);

}  // namespace pennaro
