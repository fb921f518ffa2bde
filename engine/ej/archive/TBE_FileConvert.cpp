// Conversion of an archive to the current format: a backup, a rebuild of
// every live record into a new archive beside it, and one journaled change
// that puts the new content in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/ArchiveJournal.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/files/PathHelpers.h"

namespace pennaro {

using namespace archive_format;

namespace {

constexpr size_t kCopyBlock = 0x8000;

// Reads a whole file through the archive stream's checked reads.
std::string ContentOf(const ArchiveStream& stream) {
    std::string content(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(0, content.data(), content.size());
    return content;
}

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace

std::string TBE_File::BackupPathOf(const std::string& archivePath) {
    return archivePath.substr(0, archivePath.size() >= 4 ? archivePath.size() - 4 : 0) + "35.tma";
}

bool TBE_File::Convert(int mode) {
    if (!IsOpen()) throw TBEFileNotOpenErrorException();
    if (FormatVersion() >= kCurrentVersion) return RebuildIndex();
    if (mode == 1) throw TBEOldArchiveFormatErrorException();
    // An older archive is opened read-only until it is converted; the
    // conversion needs the write access its opener asked for.
    if (!writableRequested_) throw FileAccessDenied(path_);
    if (!stream_.IsWritable()) stream_.Open(path_, true);
    if (mode != 2) WriteBackup();
    return RebuildThroughTemporaryFile();
}

// The backup is complete on disk before anything of the archive changes.
void TBE_File::WriteBackup() {
    SharedUse use(*this);
    AtomicFileWriter backup(BackupPathOf(path_), S_IRUSR | S_IWUSR);
    backup.Write(ContentOf(stream_));
    backup.Commit();
}

bool TBE_File::RebuildThroughTemporaryFile() {
    std::string pattern =
        JoinPath(FolderOf(path_), "." + std::string(FileNameOf(path_)) + ".convert-XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) ThrowFileExceptionForErrno(pattern);
    ::close(fd);
    conversionFile_ = pattern;
    const int32_t token = busyIndicator_->Begin();
    // Rebuild, put in place, then remove the temporary file, whatever
    // happened on the way.
    auto removeTemporaryFile = [this] {
        RemoveQuietly(LockFilePath(conversionFile_));
        RemoveQuietly(conversionFile_);
        conversionFile_.clear();
    };
    bool rebuilt = false;
    std::string content;
    try {
        TBE_File target(busyIndicator_, helper_);
        target.Open(conversionFile_, true, 0);
        // One bracket: the records reach the new file in one commit.
        target.BeginUpdate();
        rebuilt = CopyRecordsInto(target);
        target.EndUpdate();
        if (rebuilt) content = ContentOf(target.stream_);
        target.Close();
    } catch (...) {
        rebuilt = false;
    }
    try {
        if (rebuilt) PutContentInPlace(std::move(content));
    } catch (...) {
        removeTemporaryFile();
        busyIndicator_->End(token);
        throw;
    }
    removeTemporaryFile();
    busyIndicator_->End(token);
    return rebuilt;
}

// Every live block of the record area, read without the checks of a lookup
// (an older archive's nodes are not trusted) but never past its block.
bool TBE_File::CopyRecordsInto(TBE_File& target) {
    SharedUse use(*this);
    const uint64_t size = stream_.Size();
    for (uint64_t offset = use.Fields().nodeAreaEnd; offset < size;) {
        if (size - offset < 4) return false;
        const uint16_t blockSize = stream_.ReadU16(offset);
        if (blockSize == 0 || blockSize > size - offset) return false;
        if (blockSize >= kMinRecordSize && stream_.ReadU16(offset + kRecordInUse) == 1) {
            std::vector<unsigned char> raw(blockSize);
            stream_.Read(offset, raw.data(), raw.size());
            TBEMatch match;
            for (uint32_t i = 0; i < kRecordStringCount; ++i) {
                const uint32_t at = LoadBigEndianU16(&raw[kRecordStringOffsets + 2 * i]);
                std::string text;
                if (at >= kRecordStrings && at < blockSize) {
                    const void* end = std::memchr(&raw[at], 0, blockSize - at);
                    const size_t length = end ? static_cast<const unsigned char*>(end) - &raw[at] : blockSize - at;
                    text.assign(reinterpret_cast<const char*>(&raw[at]), length);
                }
                if (i == 0)
                    match.SetSourceText(std::move(text));
                else
                    match.SetTranslation(static_cast<int>(i), std::move(text));
            }
            std::string key = match.SourceText();
            target.Add(key, match);  // a record Add refuses (blank) is dropped
        }
        busyIndicator_->Step();
        offset += blockSize;
    }
    return true;
}

// The journal saves the whole old archive first; the new content goes in
// with its update flag set, so a crash at any point of the copy leaves a set
// flag beside a complete journal, and the next writable open rolls back.
void TBE_File::PutContentInPlace(std::string content) {
    EditingUse use(*this);
    stream_.RefreshSize();
    const std::string journalPath = JournalPathOf(path_);
    ArchiveJournal journal;
    journal.lengthBefore = stream_.Size();
    journal.regions.push_back({0, ContentOf(stream_)});
    WriteArchiveJournal(journalPath, journal);
    try {
        const unsigned char set[2] = {0, 1};
        const unsigned char clear[2] = {0, 0};
        stream_.WriteThrough(kUpdateFlagOffset, set, sizeof set);
        stream_.Commit();
        std::memcpy(content.data() + kUpdateFlagOffset, set, sizeof set);
        for (size_t at = 0; at < content.size(); at += kCopyBlock) {
            stream_.WriteThrough(at, content.data() + at, std::min(kCopyBlock, content.size() - at));
            busyIndicator_->Step();
        }
        stream_.Truncate(content.size());
        stream_.Commit();
        stream_.WriteThrough(kUpdateFlagOffset, clear, sizeof clear);
        stream_.Commit();
        stream_.RefreshSize();
        RemoveArchiveJournal(journalPath);
        needsRepair_ = false;
    } catch (...) {
        try {
            RollBackArchive(stream_, journal, journalPath);
            stream_.RefreshSize();
        } catch (...) {
            Close();
        }
        throw;
    }
}

}  // namespace pennaro
