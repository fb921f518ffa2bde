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
// TBEBadFileErrorException, never a stray read or an endless walk. An archive
// found inconsistent at opening, or whose update flag says an update was
// interrupted, is opened read-only whatever was asked (its helper is told)
// until it is repaired. Every change runs in an update bracket whose flag is
// on disk before the change and cleared only after it was committed.
#include <cstdint>
#include <string>

#include "engine/ej/archive/ArchiveStream.h"
#include "engine/ej/archive/TBECallbacks.h"
#include "engine/ej/archive/TBEExceptions.h"
#include "engine/ej/archive/TBEMatch.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro {

class MemoryLookupContext;

class TBE_File : public virtual SimpleFileLock_ {
public:
    using TBEFileNotOpenErrorException = pennaro::TBEFileNotOpenErrorException;
    using TBEFileAlreadyExistErrorException = pennaro::TBEFileAlreadyExistErrorException;
    using TBEWrongCharacterSetErrorException = pennaro::TBEWrongCharacterSetErrorException;
    using TBEBadFileErrorException = pennaro::TBEBadFileErrorException;
    using TBEOldArchiveFormatErrorException = pennaro::TBEOldArchiveFormatErrorException;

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
    // The node whose upward link reaches `match`'s node in the chosen trie.
    uint32_t FindLinkSource(const TBEMatch& match, bool forward);

    // The update bracket; brackets nest and only the outermost writes the
    // flag. BeginUpdate on an archive not open for writing throws
    // FileAccessDenied. AbortUpdate, after a failed step, leaves the flag set
    // and closes the archive (unless a rebuild is running).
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
    struct SearchEnd {
        uint32_t linkSource;  // last node entered by a downward link
        uint32_t reached;     // node the final upward link points to
    };
    bool Search(const Header& header, const std::string& key, bool forward, SearchEnd& end) const;
    uint32_t LinkSourceOf(const Header& header, const TBEMatch& match, bool forward) const;
    bool StepInOrder(TBEMatch& match, bool next);
    uint32_t OutermostKeyUnder(const Header& header, uint32_t node, bool leftmost) const;
    void LayOutNewArchive();
    bool Validate();
    bool ForwardTrieMatchesCount(const Header& header) const;
    void OpenLockSlots(bool writable);

    std::string path_;
    ArchiveStream stream_;
    int updateNesting_ = 0;
    bool rebuilding_ = false;
    bool needsRepair_ = false;
    bool hasLockSlots_ = false;
    TBE_BusyIndicator* busyIndicator_;
    TBEFile_Helper* helper_;
};

}  // namespace pennaro
