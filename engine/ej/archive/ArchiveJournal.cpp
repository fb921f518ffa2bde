/*
 * Converts the saved state of an archive to a checksummed byte string and back, keeps it in a side
 * file, and replays it onto the archive. Writing goes from SerializeArchiveJournal to an atomic
 * file replacement; reading goes through ParseArchiveJournal, which accepts a journal whole or not
 * at all. RollBackArchive takes a parsed journal and deletes the side file as its last act, so an
 * interrupted rollback can be repeated.
 */
#include "engine/ej/archive/ArchiveJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/ArchiveStream.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/files/FileDescriptor.h"

namespace pennaro {

namespace {

constexpr char kMagic[8] = {'P', 'N', 'R', 'J', 'R', 'N', 'L', '1'};
// 8 + 8 + 4 = 20 bytes; with the checksum, the shortest valid journal has 28 bytes and no regions.
constexpr size_t kHeaderBytes = sizeof kMagic + 8 + 4;
constexpr size_t kRegionHeadBytes = 8 + 4;
constexpr size_t kChecksumBytes = 8;

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void PutU64(std::string& out, uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}
void PutU32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}
// The caller must have checked that eight bytes exist at this position. The cast to unsigned char
// stops a byte such as 0xFF from being sign-extended over the bytes already gathered.
uint64_t GetU64(std::string_view bytes, size_t at) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
uint32_t GetU32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::string JournalPathOf(const std::string& archivePath) { return archivePath + ".journal"; }

std::string SerializeArchiveJournal(const ArchiveJournal& journal) {
    std::string out(kMagic, sizeof kMagic);
    PutU64(out, journal.lengthBefore);
    PutU32(out, static_cast<uint32_t>(journal.regions.size()));
    for (const auto& region : journal.regions) {
        PutU64(out, region.offset);
        PutU32(out, static_cast<uint32_t>(region.oldBytes.size()));
        out += region.oldBytes;
    }
    // The hash is computed before PutU64 appends anything, so it covers exactly the bytes ahead of
    // the checksum.
    PutU64(out, Fnv1a(out));
    return out;
}

std::optional<ArchiveJournal> ParseArchiveJournal(std::string_view bytes) {
    // Has to come first: the fixed-position reads and the subtraction for body rely on this
    // minimum.
    if (bytes.size() < kHeaderBytes + kChecksumBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const size_t body = bytes.size() - kChecksumBytes;
    if (GetU64(bytes, body) != Fnv1a(bytes.substr(0, body))) return std::nullopt;
    ArchiveJournal journal;
    journal.lengthBefore = GetU64(bytes, sizeof kMagic);
    // Archive offsets are 32-bit: no archive was ever longer.
    if (journal.lengthBefore > 0xFFFFFFFFULL) return std::nullopt;
    const uint32_t count = GetU32(bytes, sizeof kMagic + 8);
    size_t at = kHeaderBytes;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes body, so the subtraction cannot wrap. A count that is too large simply
        // runs out of bytes here.
        if (body - at < kRegionHeadBytes) return std::nullopt;
        const uint64_t offset = GetU64(bytes, at);
        const uint32_t length = GetU32(bytes, at + 8);
        at += kRegionHeadBytes;
        if (body - at < length) return std::nullopt;
        // Compared by subtraction so that offset + length cannot overflow. With an old length of
        // 100 and offset 90, length 10 is accepted and 11 refused.
        if (offset > journal.lengthBefore || length > journal.lengthBefore - offset) return std::nullopt;
        journal.regions.push_back({offset, std::string(bytes.substr(at, length))});
        at += length;
    }
    // Bytes left over after the last region also make the journal invalid.
    if (at != body) return std::nullopt;
    return journal;
}

void WriteArchiveJournal(const std::string& journalPath, const ArchiveJournal& journal) {
    // Written whole under a temporary name and renamed: the side file, when
    // it exists, is always a complete journal.
    AtomicFileWriter writer(journalPath, 0600);
    writer.Write(SerializeArchiveJournal(journal));
    writer.Commit();
}

// A missing, unreadable or unsound file all give none; JournalFileExists helps tell the first case
// apart.
std::optional<ArchiveJournal> ReadArchiveJournal(const std::string& journalPath) {
    FileDescriptor file(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return std::nullopt;
    std::string bytes;
    char buffer[0x8000];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return ParseArchiveJournal(bytes);
}

bool JournalFileExists(const std::string& journalPath) {
    struct stat status {};
    return ::stat(journalPath.c_str(), &status) == 0;
}

void RemoveArchiveJournal(const std::string& journalPath) {
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT) ThrowFileExceptionForErrno(journalPath);
}

void RollBackArchive(ArchiveStream& stream, const ArchiveJournal& journal,
                     const std::string& journalPath) {
    using archive_format::kUpdateFlagOffset;
    std::optional<std::string> oldFlag;
    for (const auto& region : journal.regions) {
        // A copy, because the flag bytes are altered below while the journal must stay as it was.
        std::string bytes = region.oldBytes;
        // The flag stays set until everything else is back on disk.
        for (uint64_t at = kUpdateFlagOffset; at < kUpdateFlagOffset + 2; ++at) {
            // The two flag bytes, 8 and 9, are tested one by one, so they are found even if a
            // region covers just one of them.
            if (at < region.offset || at >= region.offset + bytes.size()) continue;
            if (!oldFlag) oldFlag.emplace(2, '\0');
            (*oldFlag)[at - kUpdateFlagOffset] = bytes[at - region.offset];
            // Big-endian 1: byte 8 becomes 0 and byte 9 becomes 1.
            bytes[at - region.offset] = at == kUpdateFlagOffset + 1 ? 1 : 0;
        }
        stream.WriteThrough(region.offset, bytes.data(), bytes.size());
    }
    stream.Truncate(journal.lengthBefore);
    // The old contents and length must be on disk before the flag is restored, or a crash could
    // leave a cleared flag on a half-restored archive.
    stream.Commit();
    // Skipped when the old file was too short to hold the flag, since writing it would lengthen
    // the file again.
    if (oldFlag && journal.lengthBefore >= kUpdateFlagOffset + 2) {
        stream.WriteThrough(kUpdateFlagOffset, oldFlag->data(), 2);
        stream.Commit();
    }
    RemoveArchiveJournal(journalPath);
}

}  // namespace pennaro
