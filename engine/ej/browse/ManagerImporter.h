#pragma once
// The E-to-J manager's reader of the entry exchange text: every entry goes
// through the conversion and validation of user entries (default
// postpositions filled where the entry needs them) into the target user
// dictionary, in change batches of the file: one commit every
// kImportBatchSize entries, at the end, and when the client cancels, so a
// crash loses at most the batch it was in and never the file. The
// watchers hear of each committed entry (no old entry, the new one), in
// import order, after its batch's commit; a batch whose commit fails is
// reported and tells nobody. Single faults (an equal entry, a conversion or
// validation fault) are reported to the caller's error object and the
// import goes on.
#include <functional>
#include <string>
#include <vector>

#include "engine/common/browse/DictionaryEntriesImporter.h"
#include "engine/common/browse/ProgressNotifier.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserDictionary.h"

namespace pennaro::browse {

inline constexpr std::size_t kImportBatchSize = 500;

// Where a test may stop an import (or make a commit fail): between entries
// (before entry `index` is read, counted from 0), inside the commit of
// batch `index` (from 1) after its new file is written and before its
// rename, and after that commit. Answering true at kBeforeCommit makes that
// commit fail.
enum class ImportPoint { kBetweenEntries, kInsideCommit, kAfterCommit, kBeforeCommit };
using ImportTestHook = std::function<bool(ImportPoint point, std::size_t index)>;
void SetImportTestHook(ImportTestHook hook);

class MyImporter : public DictionaryEntriesImporter {
  public:
    MyImporter(IUnknown* browsingObject, ComPtr<IUDFile> file, std::u16string dictionaryName, IDispatch* errorObject,
               IDispatch* progress);

    void ImportEntry(const XmlNode& node) override;
    void ImportEntryChild(IDispatch* entry, const XmlNode& node) override;
    void NoteCharactersDone(std::size_t count) override;
    void CommitEntry(IDispatch* entry) override;
    // Commits the entries waiting (nothing when none): called every batch,
    // at the end and when the import stops.
    void CommitBatch();

    const ProgressNotifier& Progress() const { return progress_; }
    std::size_t EntriesCommitted() const { return committed_; }

  private:
    void Report(int fault, IDispatch* entry) const;

    ComPtr<IUDFile> file_;
    std::u16string dictionaryName_;
    ComPtr<IDispatch> errorObject_;
    ProgressNotifier progress_;
    std::vector<ComPtr<IUDEntryGroup>> waitingGroups_;
    std::vector<ComPtr<IDispatch>> waitingEntries_;
    std::size_t entriesRead_ = 0, batches_ = 0, committed_ = 0;
};

// Fills the empty required postpositions of the group with the first item
// of its kana postposition menu (fault 24 reported for each), and clears
// the inflected translation of a group whose translation needs no choice of
// form (the entry's pattern too).
void FillDefaultPostpositions(IUDEntryGroup* group, IDispatch* entry, IDispatch* errorObject);

// The default linear learning value of a user entry's source form: half the
// fine part of speech's weight its code row's template gives (the
// paraphrase weighs 0), as a fraction of 32768.
float DefaultLinearOfUserForm(const UDEntryInOSS_EX& entry, int form);

}  // namespace pennaro::browse
