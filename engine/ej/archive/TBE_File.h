#pragma once
// One open translation-memory archive: a file pairing English sentences with
// up to three stored Japanese translations, indexed by two PATRICIA tries
// over the normalised sentences (one keyed from the first byte, one from the
// last), laid out as ArchiveFormat.h describes.
//
// Sharing. Processes share an archive through the ten lock slots of its
// SimpleFileLock_, held on the side file "<archive>.lock" (made when
// missing), so read-only openers hold slots too and every process locks the
// same file. Lookups and walks hold shared use for their whole run; changes
// hold exclusive use on top of it. A read-only open in a folder where the
// side file cannot be made goes on without slots (no one can write there).
//
// Safety. Nothing is cached: every operation reads the header and walks the
// tries on disk, checking every offset against the file, every link against
// the node area and every record against the format, so a damaged file gives
// TBEBadFileErrorException, never a stray read or an endless walk.
//
// Changes. Every change runs in an update bracket. Its writes are held in
// memory until the outermost EndUpdate, which saves the old bytes of every
// region it will overwrite in the rollback journal "<archive>.journal"
// (committed to disk), sets the update flag on disk, writes the changes,
// commits them, clears the flag and removes the journal. A writer killed at
// any point leaves either the archive as it was (no journal, or flag still
// 0) or a set flag beside a complete journal, from which the next writable
// open puts the archive back as it was.
//
// Repair. A writable open of an archive found inconsistent, or interrupted,
// takes exclusive use and repairs it before use: an interrupted change is
// rolled back from its journal, and anything else (a set flag without a
// usable journal, a damaged index) is rebuilt from the records by
// RebuildIndex. The helper is told first. When exclusive use cannot be had,
// or the open is read-only, or the archive has an older format, it is opened
// read-only as it stands and the helper is told.
#include <cstdint>
#include <string>

#include "engine/ej/archive/ArchiveStream.h"
#include "engine/ej/archive/GrowableArray.h"
#include "engine/ej/archive/TBECallbacks.h"
#include "engine/ej/archive/TBEExceptions.h"
#include "engine/ej/archive/TBEMatch.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro {

class MemoryLookupContext;
using MemoryMatchArray = GrowableArray<TBEMatch, 2>;

class TBE_File : public virtual SimpleFileLock_ {
public:
    using TBEFileNotOpenErrorException = pennaro::TBEFileNotOpenErrorException;
    using TBEFileAlreadyExistErrorException = pennaro::TBEFileAlreadyExistErrorException;
    using TBEWrongCharacterSetErrorException = pennaro::TBEWrongCharacterSetErrorException;
    using TBEBadFileErrorException = pennaro::TBEBadFileErrorException;
    using TBEOldArchiveFormatErrorException = pennaro::TBEOldArchiveFormatErrorException;
    using TBEArchiveFullErrorException = pennaro::TBEArchiveFullErrorException;

    // Null selects the default indicator or helper.
    explicit TBE_File(TBE_BusyIndicator* busyIndicator = nullptr, TBEFile_Helper* helper = nullptr);
    ~TBE_File() override;

    // The side file that holds an archive's lock slots.
    static std::string LockFilePath(const std::string& archivePath);

    // Opens and checks the archive; an empty file opened for writing is laid
    // out as a new archive. `context` is only passed to the helper's
    // ArchiveNeedsRepair. Throws the FileException of the open (or of the
    // write, for an empty file opened read-only), TBEBadFileErrorException,
    // TBEWrongCharacterSetErrorException or LockAttemptFailed; the archive
    // is closed after any of them.
    void Open(const std::string& path, bool writable, int context);
    void Close();
    // Commits what was written to disk.
    void Flush();

    bool IsOpen() const { return stream_.IsOpen(); }
    bool IsWritable() const { return stream_.IsOpen() && stream_.IsWritable(); }
    // True when opening found the archive inconsistent or interrupted.
    bool NeedsRepair() const { return needsRepair_; }
    bool HasLockSlots() const { return hasLockSlots_; }
    const std::string& Path() const { return path_; }
    uint16_t FormatVersion() const;
    uint16_t UpdateFlag() const;

    // Exact lookup in the forward or backward trie. `key` is normalised in
    // place (upper-cased); an empty key is found nowhere. `match` receives
    // the candidate record even when the answer is false.
    bool FindExact(std::string& key, TBEMatch& match, bool forward);
    // Replace `match` (a record of this archive) by the record that follows
    // or precedes it in the byte order of the keys; false at either end.
    bool NextInOrder(TBEMatch& match);
    bool PreviousInOrder(TBEMatch& match);
    // Serves `sentence` (normalised, upper-cased) from the candidate record
    // in `match` when they differ only in numbers, times, months or
    // weekdays: the translation `slotCode` chooses is rewritten in `match`
    // (see MemoryRewriting.h). False, with `match` unchanged, when they differ
    // otherwise; also false when the chosen translation is empty.
    bool MatchWithRewriting(const std::string& sentence, TBEMatch& match, int slotCode,
                            MemoryLookupContext& context);
    // Similar-sentence search around the record the chosen trie reaches
    // for `sentence` (normalised in place, upper-cased): that record and up
    // to nine neighbours on each side in key order are tested until one is
    // similar at `threshold` (SimilarSentence.h); that one and the similar
    // ones among the ten on each side of it are added to `matches` (at the
    // front when the context says so; a record already there is not added
    // twice) and their spans reported to `context`. `tried` holds the
    // forward nodes already tested in this lookup; every tested record is
    // appended to it and none is tested twice. True when one was found.
    bool FindSimilar(std::string& sentence, MemoryMatchArray& matches, IntArray& tried, uint32_t threshold,
                     bool forward, MemoryLookupContext& context);
    // The node whose upward link reaches `match`'s node in the chosen trie.
    uint32_t FindLinkSource(const TBEMatch& match, bool forward);

    // Editing. Each holds shared and exclusive use of the lock slots for its
    // whole run (LockAttemptFailed, with nothing changed, when another
    // process uses the archive) and makes its change in one update bracket,
    // so a change is on disk wholly or not at all.
    //
    // Add stores `match` (its source and up to three translations) under
    // the key of its source; `key` receives that key (normalised,
    // upper-cased). A stored sentence with that key has its translations
    // replaced. The source is normalised without upper-casing and the
    // translations trimmed of outer white space; false, with nothing
    // changed, when the source is empty, all translations are empty, a text
    // holds a NUL, the key is longer than kMaxKeyBytes or the record would
    // pass 65,535 bytes. On success `match` is the stored record.
    static constexpr size_t kMaxKeyBytes = 8190;
    bool Add(std::string& key, TBEMatch& match);
    // Replaces the stored record at `match`'s forward node by `match`'s
    // texts (prepared as by Add; false when they are refused or the match
    // names no node). A changed source moves the record to its new key.
    bool Replace(TBEMatch& match);
    // Removes the stored record at `match`'s nodes; its node fields become 0.
    void Remove(TBEMatch& match);
    // Rebuilds both tries and the free lists from the records. At damage (a
    // block that cannot be read, or would reach past the end), the helper's
    // ConfirmSalvage decides: 1 keeps the records before it and turns the
    // rest of the file into free blocks; anything else gives false and
    // closes the archive unchanged. Every live record up to the damage is
    // indexed, whatever the header's count said.
    bool RebuildIndex();

    // Conversion to the current format. An archive of the current format
    // is rebuilt (RebuildIndex). An older one: mode 1 throws
    // TBEOldArchiveFormatErrorException; mode 2 rebuilds it; any other mode
    // first writes the backup BackupPathOf(path) (committed to disk), then
    // rebuilds it. The rebuild adds every live record to a new archive in a
    // uniquely named temporary file in the archive's folder, then puts that
    // content in place as one journaled change under exclusive use (a crash
    // leaves the old archive, which the next writable open restores), and
    // removes the temporary file. False, with the archive unchanged, when
    // the record area is damaged (a block of size 0 or one reaching past
    // the end) or the rebuild fails. The busy indicator steps once per
    // 0x8000 bytes put in place. Needs an archive opened for writing.
    bool Convert(int mode);
    // "X.MQMEJ" -> "X.M35.tma": the path without its last four characters.
    static std::string BackupPathOf(const std::string& archivePath);
    // The temporary file of a conversion under way; empty otherwise (a
    // conversion always removes its temporary file before it returns).
    const std::string& ConversionFile() const { return conversionFile_; }

    // The update bracket; brackets nest and only the outermost commits.
    // BeginUpdate on an archive not open for writing throws FileAccessDenied.
    // A failed commit puts the archive back as it was and closes it, passing
    // the failure on. AbortUpdate, after a failed step, drops the held
    // changes, marks the archive interrupted on disk and closes it (unless
    // a rebuild is running).
    void BeginUpdate();
    void EndUpdate();
    void AbortUpdate();
    int UpdateNesting() const { return updateNesting_; }

protected:
    struct Header {
        uint16_t version;
        uint32_t nodeAreaStart;
        uint32_t nodeAreaEnd;
        uint32_t forwardRoot;
        uint32_t backwardRoot;
        uint32_t recordCount;
    };
    struct Node {
        uint32_t offset;
        uint32_t record;
        uint32_t parent;
        uint32_t left;
        uint32_t right;
        uint32_t bit;
    };
    // Holds shared use of the lock slots (when there are any) and reads the
    // header afresh for the operation.
    class SharedUse {
    public:
        explicit SharedUse(TBE_File& file);
        ~SharedUse();
        SharedUse(const SharedUse&) = delete;
        SharedUse& operator=(const SharedUse&) = delete;
        const Header& Fields() const { return header_; }

    private:
        TBE_File& file_;
        bool held_ = false;
        Header header_{};
    };

    ArchiveStream& Stream() { return stream_; }
    Header ReadHeader() const;
    // A node of the area; anything else is a damaged archive.
    Node ReadNode(const Header& header, uint32_t offset) const;
    uint64_t NodeCount(const Header& header) const;
    // Reads a live record reached through a node, checking it in full.
    void ReadRecord(const Header& header, uint32_t offset, TBEMatch& match) const;
    // Writes of the archive's own fields: a failure inside an update bracket
    // aborts the update before it is passed on.
    void WriteU16(uint64_t offset, uint16_t value);
    void WriteU32(uint64_t offset, uint32_t value);

private:
    // Shared and exclusive use of the lock slots for an edit, released in
    // reverse order on every exit; nested uses only count.
    class EditingUse {
    public:
        explicit EditingUse(TBE_File& file);
        ~EditingUse();
        EditingUse(const EditingUse&) = delete;
        EditingUse& operator=(const EditingUse&) = delete;

    private:
        TBE_File& file_;
        bool held_ = false;
    };
    // One update bracket: Commit ends it; leaving it otherwise aborts it.
    class UpdateScope {
    public:
        explicit UpdateScope(TBE_File& file) : file_(file) { file_.BeginUpdate(); }
        ~UpdateScope() {
            if (!ended_) file_.AbortUpdate();
        }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;
        void Commit() {
            ended_ = true;
            file_.EndUpdate();
        }

    private:
        TBE_File& file_;
        bool ended_ = false;
    };
    struct SearchEnd {
        uint32_t linkSource;  // last node entered by a downward link
        uint32_t reached;     // node the final upward link points to
    };
    bool Search(const Header& header, const std::string& key, bool forward, SearchEnd& end) const;
    uint32_t LinkSourceOf(const Header& header, const TBEMatch& match, bool forward) const;
    bool StepInOrder(TBEMatch& match, bool next);
    // Similar search steps (TBE_FileSimilar.cpp).
    bool TestSimilar(const std::string& sentence, const TBEMatch& candidate, IntArray& tried,
                     uint32_t threshold, MemoryLookupContext& context);
    void AddSimilar(MemoryMatchArray& matches, const TBEMatch& match, const MemoryLookupContext& context);
    void CollectNeighbours(const std::string& sentence, const TBEMatch& found, MemoryMatchArray& matches,
                           IntArray& tried, uint32_t threshold, MemoryLookupContext& context);
    uint32_t OutermostKeyUnder(const Header& header, uint32_t node, bool leftmost) const;
    void LayOutNewArchive();
    bool Validate();
    bool ForwardTrieMatchesCount(const Header& header) const;
    void OpenLockSlots(bool writable);
    bool RollBackInterruptedChange();
    void RepairOnOpen();
    void CommitHeldChanges();
    void DropUpdateAndClose();

    // Editing steps (TBE_FileEdit.cpp); all run inside a bracket.
    bool PrepareMatch(TBEMatch& match) const;
    bool AddPrepared(const std::string& key, TBEMatch& match);
    bool ReplacePrepared(TBEMatch& match);
    void RemoveStored(TBEMatch& match);
    void WriteNode(const Node& node);
    void SetRoot(bool forward, uint32_t node);
    void SetHeaderU32(uint32_t field, uint32_t value);
    void MakeSingleKeyTrie(uint32_t node, uint32_t record, const std::string& key, bool forward);
    void InsertNode(uint32_t node, const std::string& key, uint64_t criticalBit, bool forward);
    void SwapNodes(uint32_t a, uint32_t s, bool forward);
    void Unlink(uint32_t a, bool forward);
    void ReplaceNode(uint32_t a, uint32_t r, bool forward);
    void RemoveLeaf(uint32_t q, uint32_t a, bool forward);
    uint32_t LinkSourceOfKey(const std::string& key, uint32_t expected, bool forward);
    std::string KeyOfNode(uint32_t node);
    uint32_t AllocateRecord(const TBEMatch& match);
    void WriteRecord(uint32_t offset, uint32_t blockSize, const TBEMatch& match, uint32_t forwardNode,
                     uint32_t backwardNode);
    void FreeRecord(uint32_t offset);
    void UnlinkFreeRecord(uint32_t offset);
    uint32_t AllocateNode();
    void FreeNode(uint32_t node);
    void GrowNodeArea(uint32_t nodes);
    uint32_t FreeNodesAtLeast(uint32_t wanted);
    void FormatFreeNodes(uint32_t from, uint32_t count);
    // Writes the header of a node area laid out anew from the header's end:
    // tag, this version and character set, the update flag set (the caller's
    // update bracket clears it), and the given area end, free-node head, file
    // length and record count.
    void WriteFreshHeader(uint32_t nodeAreaEnd, uint32_t freeNodeHead, uint32_t fileLength, uint32_t recordCount);
    // Conversion (TBE_FileConvert.cpp).
    void WriteBackup();
    bool RebuildThroughTemporaryFile();
    bool CopyRecordsInto(TBE_File& target);
    void PutContentInPlace(std::string content);
    // Rebuilding (TBE_FileRebuild.cpp).
    bool IndexBlock(uint32_t offset);
    void SalvageTail(uint32_t position, uint64_t size);

    std::string path_;
    std::string conversionFile_;
    bool writableRequested_ = false;
    ArchiveStream stream_;
    int updateNesting_ = 0;
    bool rebuilding_ = false;
    // While set, AllocateNode never grows the node area: the rebuild meets a
    // shortage as damage instead of moving records it has not read yet.
    bool nodeGrowthAllowed_ = true;
    // Set where a step fails before anything could have gone wrong in the
    // file (the archive is full): the abort then leaves no mark.
    bool failedCleanly_ = false;
    bool needsRepair_ = false;
    bool hasLockSlots_ = false;
    TBE_BusyIndicator* busyIndicator_;
    TBEFile_Helper* helper_;
};

}  // namespace pennaro
