#include "engine/ej/archive/TBE_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/ArchiveJournal.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"

namespace pennaro {

using namespace archive_format;

namespace {

bool InRange(uint64_t value, uint64_t low, uint64_t high) { return value >= low && value <= high; }

// Holds the shared side for a read outside any caller's use; nothing when
// the archive has no slots.
class SharedSlotHold {
public:
    SharedSlotHold(SimpleFileLock_& lock, bool slots) : lock_(lock), slots_(slots) {
        if (slots_) lock_.AddSharedUser();
    }
    ~SharedSlotHold() {
        if (slots_) lock_.RemoveSharedUser();
    }
    SharedSlotHold(const SharedSlotHold&) = delete;
    SharedSlotHold& operator=(const SharedSlotHold&) = delete;

private:
    SimpleFileLock_& lock_;
    bool slots_;
};

// Holds the exclusive side (over the shared one) for a write outside any
// caller's use; nothing when the archive has no slots.
class ExclusiveUse {
public:
    ExclusiveUse(SimpleFileLock_& lock, bool slots) : lock_(lock), slots_(slots) {
        if (!slots_) return;
        lock_.AddSharedUser();
        try {
            lock_.AddExclusiveUser();
        } catch (...) {
            lock_.RemoveSharedUser();
            throw;
        }
    }
    ~ExclusiveUse() {
        if (!slots_) return;
        lock_.RemoveExclusiveUser();
        lock_.RemoveSharedUser();
    }
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

private:
    SimpleFileLock_& lock_;
    bool slots_;
};

}  // namespace

TBE_File::TBE_File(TBE_BusyIndicator* busyIndicator, TBEFile_Helper* helper)
    : busyIndicator_(busyIndicator ? busyIndicator : &TBE_BusyIndicator::Default()),
      helper_(helper ? helper : &TBEFile_Helper::Default()) {}

TBE_File::~TBE_File() { Close(); }

std::string TBE_File::LockFilePath(const std::string& archivePath) { return archivePath + ".lock"; }

TBE_File::SharedUse::SharedUse(TBE_File& file) : file_(file) {
    if (!file_.IsOpen()) throw TBEFileNotOpenErrorException();
    if (file_.hasLockSlots_) {
        file_.AddSharedUser();
        held_ = true;
    }
    try {
        file_.stream_.RefreshSize();
        header_ = file_.ReadHeader();
    } catch (...) {
        if (held_) file_.RemoveSharedUser();
        throw;
    }
}

TBE_File::SharedUse::~SharedUse() {
    if (held_) file_.RemoveSharedUser();
}

TBE_File::EditingUse::EditingUse(TBE_File& file) : file_(file) {
    if (!file_.IsOpen()) throw TBEFileNotOpenErrorException();
    if (!file_.stream_.IsWritable()) throw FileAccessDenied(file_.path_);
    if (!file_.hasLockSlots_) return;
    file_.AddSharedUser();
    try {
        file_.AddExclusiveUser();
    } catch (...) {
        file_.RemoveSharedUser();
        throw;
    }
    held_ = true;
}

TBE_File::EditingUse::~EditingUse() {
    if (!held_) return;
    file_.RemoveExclusiveUser();
    file_.RemoveSharedUser();
}

void TBE_File::OpenLockSlots(bool writable) {
    hasLockSlots_ = false;
    const std::string lockPath = LockFilePath(path_);
    try {
        OpenLockFile(lockPath);
        hasLockSlots_ = true;
    } catch (const std::system_error& failure) {
        // Where the side file cannot be made, no one can write the archive
        // either: a reader goes on without slots.
        if (!writable) return;
        errno = failure.code().value();
        ThrowFileExceptionForErrno(lockPath);
    }
}

void TBE_File::Open(const std::string& path, bool writable, int context) {
    Close();
    try {
        path_ = path;
        writableRequested_ = writable;
        needsRepair_ = false;
        stream_.Open(path, writable);
        OpenLockSlots(writable);
        if (stream_.Size() == 0) LayOutNewArchive();
        // Before anything is checked: a rollback cut short leaves a header
        // that only the rollback itself puts right.
        const bool rolledBack = RollBackInterruptedChange();
        uint16_t updateFlag = 0;
        {
            SharedSlotHold hold(*this, hasLockSlots_);
            stream_.RefreshSize();
            if (!Validate()) throw TBEBadFileErrorException();
            if (stream_.ReadU16(kCharacterSetOffset) != kShiftJisCharacterSet)
                throw TBEWrongCharacterSetErrorException();
            updateFlag = stream_.ReadU16(kUpdateFlagOffset);
        }
        const bool interrupted = rolledBack || updateFlag != 0 || JournalFileExists(JournalPathOf(path));
        if (needsRepair_ || interrupted) {
            needsRepair_ = true;
            helper_->ArchiveNeedsRepair(this, path, context);
            RepairOnOpen();
        }
    } catch (const TBEFileAlreadyExistErrorException&) {
        throw;
    } catch (...) {
        Close();
        throw;
    }
}

// A writable open that finds a journal puts the archive back from it when
// its flag says the change was under way (true when it did). A journal
// beside a clear flag belongs to a change that never reached the archive, or
// one wholly committed: it is stale. Another user of the archive means no
// writer can be under way and nothing is done now.
bool TBE_File::RollBackInterruptedChange() {
    const std::string journalPath = JournalPathOf(path_);
    if (!stream_.IsWritable() || !JournalFileExists(journalPath)) return false;
    try {
        EditingUse use(*this);
        // A journal of a writer killed while writing it is never renamed
        // into place; its temporary file is dropped here.
        RemoveStaleTemporaryFiles(journalPath);
        stream_.RefreshSize();
        if (stream_.Size() < kUpdateFlagOffset + 2) return false;
        if (stream_.ReadU16(kUpdateFlagOffset) == 0) {
            RemoveArchiveJournal(journalPath);
            return false;
        }
        const auto journal = ReadArchiveJournal(journalPath);
        if (!journal) return false;  // the flag stays: the index is rebuilt
        RollBackArchive(stream_, *journal, journalPath);
        stream_.RefreshSize();
        return true;
    } catch (const LockAttemptFailed&) {
        return false;
    }
}

// Repairs before use when it can: a writable open, the current format, and
// exclusive use. Otherwise nothing may be written until it is repaired, and
// the archive is used read-only as it stands.
void TBE_File::RepairOnOpen() {
    if (stream_.IsWritable() && FormatVersion() == kCurrentVersion) {
        try {
            EditingUse use(*this);
            stream_.RefreshSize();
            // A writer may have died since the rollback above was tried.
            const std::string journalPath = JournalPathOf(path_);
            if (stream_.ReadU16(kUpdateFlagOffset) != 0) {
                if (const auto journal = ReadArchiveJournal(journalPath))
                    RollBackArchive(stream_, *journal, journalPath);
            }
            // What is left of a journal cannot be used any more.
            RemoveArchiveJournal(journalPath);
            RemoveStaleTemporaryFiles(journalPath);
            stream_.RefreshSize();
            needsRepair_ = false;
            if (!Validate()) throw TBEBadFileErrorException();
            if (needsRepair_ || stream_.ReadU16(kUpdateFlagOffset) != 0) {
                if (!RebuildIndex()) throw TBE_Archive::TBEFileRebuildErrorException(path_);
                needsRepair_ = false;
                if (!Validate() || needsRepair_) throw TBEBadFileErrorException();
            }
            return;
        } catch (const LockAttemptFailed&) {
            // Another process uses it: repaired later, read-only meanwhile.
        }
    }
    needsRepair_ = true;
    if (stream_.IsWritable()) stream_.Open(path_, false);
}

void TBE_File::Close() {
    stream_.Close();
    updateNesting_ = 0;
}

void TBE_File::Flush() {
    if (stream_.IsOpen()) stream_.Commit();
}

uint16_t TBE_File::FormatVersion() const { return stream_.ReadU16(kVersionOffset); }

uint16_t TBE_File::UpdateFlag() const { return stream_.ReadU16(kUpdateFlagOffset); }

void TBE_File::WriteFreshHeader(uint32_t nodeAreaEnd, uint32_t freeNodeHead, uint32_t fileLength,
                                uint32_t recordCount) {
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header + kTagOffset, kTag, sizeof kTag);
    StoreBigEndianU16(header + kVersionOffset, kCurrentVersion);
    StoreBigEndianU16(header + kCharacterSetOffset, kShiftJisCharacterSet);
    StoreBigEndianU16(header + kUpdateFlagOffset, 1);
    StoreBigEndianU32(header + kNodeAreaStartOffset, kHeaderSize);
    StoreBigEndianU32(header + kNodeAreaEndOffset, nodeAreaEnd);
    StoreBigEndianU32(header + kFreeNodeHeadOffset, freeNodeHead);
    StoreBigEndianU32(header + kFileLengthOffset, fileLength);
    StoreBigEndianU32(header + kRecordCountOffset, recordCount);
    stream_.Write(0, header, sizeof header);
}

void TBE_File::LayOutNewArchive() {
    ExclusiveUse use(*this, hasLockSlots_);
    stream_.RefreshSize();
    if (stream_.Size() != 0) return;  // another process laid it out first
    if (!stream_.IsWritable()) {
        errno = EBADF;  // what writing the layout through a read-only handle gives
        ThrowFileExceptionForErrno(path_);
    }

    UpdateScope bracket(*this);
    WriteFreshHeader(kNewArchiveSize, kHeaderSize, kNewArchiveSize, 0);
    FormatFreeNodes(kHeaderSize, kNodesPerGrowth);
    bracket.Commit();
}

bool TBE_File::Validate() {
    try {
        const uint16_t version = stream_.ReadU16(kVersionOffset);
        if (version > kCurrentVersion) return false;
        if (version < kCurrentVersion) {
            needsRepair_ = true;
            return true;
        }
        const uint64_t size = stream_.Size();
        if (size <= kHeaderSize) return false;
        const uint32_t start = stream_.ReadU32(kNodeAreaStartOffset);
        const uint32_t end = stream_.ReadU32(kNodeAreaEndOffset);
        if (stream_.ReadU32(kFileLengthOffset) != size) return false;
        if (start != 0 && !InRange(start, kHeaderSize, size)) return false;
        if (end != 0 && !(end > start && end <= size)) return false;

        const Header header = ReadHeader();
        const uint32_t freeNode = stream_.ReadU32(kFreeNodeHeadOffset);
        const uint32_t freeRecord = stream_.ReadU32(kFreeRecordHeadOffset);
        needsRepair_ =
            stream_.ReadU32(kRepairMarkOffset) != 0 ||
            (header.forwardRoot != 0 && !InRange(header.forwardRoot, start, end)) ||
            (freeNode != 0 && !InRange(freeNode, start, end)) ||
            (freeRecord != 0 && !InRange(freeRecord, end, size)) ||
            (header.forwardRoot != 0 && !InRange(header.backwardRoot, start, end)) ||
            !ForwardTrieMatchesCount(header);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Counts the root and every node reached by a downward link. Any fault of
// structure (a link out of the area, a node reached twice) answers false:
// the archive then needs repair, which rebuilds the tries from the records.
bool TBE_File::ForwardTrieMatchesCount(const Header& header) const {
    if (header.forwardRoot == 0) return header.recordCount == 0;
    if (header.nodeAreaStart < kHeaderSize || header.nodeAreaEnd <= header.nodeAreaStart) return false;
    const uint64_t count = NodeCount(header);
    std::vector<unsigned char> area(count * kNodeSize);
    stream_.Read(header.nodeAreaStart, area.data(), area.size());
    auto indexOf = [&](uint32_t offset) -> int64_t {
        if (offset < header.nodeAreaStart) return -1;
        const uint64_t relative = offset - header.nodeAreaStart;
        if (relative % kNodeSize != 0 || relative / kNodeSize >= count) return -1;
        return static_cast<int64_t>(relative / kNodeSize);
    };
    auto bitOf = [&](int64_t index) { return LoadBigEndianU32(&area[index * kNodeSize + kNodeBit]); };

    std::vector<bool> seen(count, false);
    std::vector<int64_t> pending{indexOf(header.forwardRoot)};
    uint64_t counted = 0;
    while (!pending.empty()) {
        const int64_t node = pending.back();
        pending.pop_back();
        if (node < 0 || seen[node]) return false;
        seen[node] = true;
        ++counted;
        for (uint32_t side : {kNodeLeft, kNodeRight}) {
            const uint32_t link = LoadBigEndianU32(&area[node * kNodeSize + side]);
            if (link == 0) continue;
            const int64_t target = indexOf(link);
            if (target < 0) return false;
            if (bitOf(target) > bitOf(node)) pending.push_back(target);
        }
    }
    return counted == header.recordCount;
}

TBE_File::Header TBE_File::ReadHeader() const {
    unsigned char raw[kHeaderSize];
    stream_.Read(0, raw, sizeof raw);
    Header header;
    header.version = LoadBigEndianU16(raw + kVersionOffset);
    header.nodeAreaStart = LoadBigEndianU32(raw + kNodeAreaStartOffset);
    header.nodeAreaEnd = LoadBigEndianU32(raw + kNodeAreaEndOffset);
    header.forwardRoot = LoadBigEndianU32(raw + kForwardRootOffset);
    header.backwardRoot = LoadBigEndianU32(raw + kBackwardRootOffset);
    header.recordCount = LoadBigEndianU32(raw + kRecordCountOffset);
    return header;
}

uint64_t TBE_File::NodeCount(const Header& header) const {
    if (header.nodeAreaStart < kHeaderSize || header.nodeAreaEnd <= header.nodeAreaStart) return 0;
    return (header.nodeAreaEnd - header.nodeAreaStart) / kNodeSize;
}

TBE_File::Node TBE_File::ReadNode(const Header& header, uint32_t offset) const {
    if (header.nodeAreaStart < kHeaderSize || offset < header.nodeAreaStart ||
        (offset - header.nodeAreaStart) % kNodeSize != 0 ||
        uint64_t{offset} + kNodeSize > header.nodeAreaEnd)
        throw TBEBadFileErrorException();
    unsigned char raw[kNodeSize];
    stream_.Read(offset, raw, sizeof raw);
    return Node{offset,
                LoadBigEndianU32(raw + kNodeRecord),
                LoadBigEndianU32(raw + kNodeParent),
                LoadBigEndianU32(raw + kNodeLeft),
                LoadBigEndianU32(raw + kNodeRight),
                LoadBigEndianU32(raw + kNodeBit)};
}

void TBE_File::ReadRecord(const Header& header, uint32_t offset, TBEMatch& match) const {
    if (offset < kHeaderSize || offset < header.nodeAreaEnd) throw TBEBadFileErrorException();
    const uint16_t size = stream_.ReadU16(offset);
    if (size < kMinRecordSize) throw TBEBadFileErrorException();
    std::vector<unsigned char> raw(size);
    stream_.Read(offset, raw.data(), raw.size());
    // A node must never lead to a freed block.
    if (LoadBigEndianU16(&raw[kRecordInUse]) != 1) throw TBEBadFileErrorException();

    std::string texts[kRecordStringCount];
    uint32_t expected = LoadBigEndianU16(&raw[kRecordStringOffsets]);
    if (expected < kRecordStrings) throw TBEBadFileErrorException();
    for (uint32_t i = 0; i < kRecordStringCount; ++i) {
        const uint32_t at = LoadBigEndianU16(&raw[kRecordStringOffsets + 2 * i]);
        if (at != expected || at >= size) throw TBEBadFileErrorException();
        const void* end = std::memchr(&raw[at], 0, size - at);
        if (!end) throw TBEBadFileErrorException();
        const auto length = static_cast<uint32_t>(static_cast<const unsigned char*>(end) - &raw[at]);
        texts[i].assign(reinterpret_cast<const char*>(&raw[at]), length);
        expected = at + length + 1;
    }
    if (texts[0].empty() || (texts[1].empty() && texts[2].empty() && texts[3].empty()))
        throw TBEBadFileErrorException();

    match.SetForwardNode(LoadBigEndianU32(&raw[kRecordForwardNode]));
    match.SetBackwardNode(LoadBigEndianU32(&raw[kRecordBackwardNode]));
    match.SetSourceText(std::move(texts[0]));
    for (int n = 1; n <= 3; ++n) match.SetTranslation(n, std::move(texts[n]));
}

void TBE_File::WriteU16(uint64_t offset, uint16_t value) {
    try {
        stream_.WriteU16(offset, value);
    } catch (const FileException&) {
        if (updateNesting_ > 0) AbortUpdate();
        throw;
    }
}

void TBE_File::WriteU32(uint64_t offset, uint32_t value) {
    try {
        stream_.WriteU32(offset, value);
    } catch (const FileException&) {
        if (updateNesting_ > 0) AbortUpdate();
        throw;
    }
}

void TBE_File::BeginUpdate() {
    if (!stream_.IsOpen()) throw TBEFileNotOpenErrorException();
    if (!stream_.IsWritable()) throw FileAccessDenied(path_);
    if (updateNesting_ == 0) {
        failedCleanly_ = false;
        stream_.StartHolding();
        // Held like every other change: on disk, the flag is set only once
        // the journal is.
        stream_.WriteU16(kUpdateFlagOffset, 1);
    }
    ++updateNesting_;
}

void TBE_File::EndUpdate() {
    if (updateNesting_ <= 0) return;
    if (--updateNesting_ > 0) return;
    CommitHeldChanges();
}

// The order that keeps a killed writer recoverable: journal (complete, on
// disk) -> flag set -> changes -> commit -> flag cleared -> journal removed.
void TBE_File::CommitHeldChanges() {
    const std::vector<ArchiveStream::Page> pages = stream_.HeldPages();
    const uint64_t lengthBefore = stream_.SizeOnDisk();
    const std::string journalPath = JournalPathOf(path_);
    ArchiveJournal journal;
    journal.lengthBefore = lengthBefore;
    bool archiveTouched = false;
    try {
        for (const auto& page : pages) {
            if (page.offset >= lengthBefore) continue;
            std::string old(static_cast<size_t>(std::min<uint64_t>(page.bytes.size(), lengthBefore - page.offset)),
                            '\0');
            stream_.ReadFromDisk(page.offset, old.data(), old.size());
            journal.regions.push_back({page.offset, std::move(old)});
        }
        WriteArchiveJournal(journalPath, journal);
        archiveTouched = true;
        const unsigned char set[2] = {0, 1};
        const unsigned char clear[2] = {0, 0};
        stream_.WriteThrough(kUpdateFlagOffset, set, sizeof set);
        stream_.Commit();
        for (const auto& page : pages) stream_.WriteThrough(page.offset, page.bytes.data(), page.bytes.size());
        stream_.Commit();
        stream_.WriteThrough(kUpdateFlagOffset, clear, sizeof clear);
        stream_.Commit();
        stream_.DropHeld();
        stream_.RefreshSize();
    } catch (...) {
        // Put back what was written, so the archive is as it was; when even
        // that fails, the set flag and the journal stay for the next opener.
        if (archiveTouched) {
            try {
                RollBackArchive(stream_, journal, journalPath);
            } catch (...) {
                stream_.DropHeld();
                updateNesting_ = 0;
                Close();
                throw;
            }
        } else {
            try {
                RemoveArchiveJournal(journalPath);
            } catch (...) {
            }
        }
        DropUpdateAndClose();
        throw;
    }
    try {
        RemoveArchiveJournal(journalPath);
    } catch (...) {
        // The change is committed and the flag clear: a journal left behind
        // is stale and the next opener removes it.
    }
}

void TBE_File::DropUpdateAndClose() {
    stream_.DropHeld();
    updateNesting_ = 0;
    Close();
}

void TBE_File::AbortUpdate() {
    if (updateNesting_ == 0 && !stream_.IsHolding()) return;  // already aborted
    // Nothing held reached the file; the flag marks the archive for a check
    // of what the failed step met.
    stream_.DropHeld();
    const bool clean = failedCleanly_;
    failedCleanly_ = false;
    if (!clean) {
        try {
            const unsigned char set[2] = {0, 1};
            stream_.WriteThrough(kUpdateFlagOffset, set, sizeof set);
        } catch (...) {
        }
    }
    updateNesting_ = 0;
    if (!rebuilding_) Close();
}

}  // namespace pennaro
