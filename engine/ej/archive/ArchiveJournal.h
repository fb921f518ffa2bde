#pragma once
// The rollback journal of an archive change, kept in the side file
// "<archive>.journal" while a change is being written: the archive's length
// before the change and the old bytes of every region the change overwrites.
// It is complete on disk before the first of those regions is written, so an
// archive whose writer was killed mid-change can be put back exactly as it
// was.
//
// Form (integers big-endian): the 8 bytes "PNRJRNL1"; u64 archive length
// before the change; u32 region count; per region u64 offset, u32 length and
// the old bytes; then a u64 FNV-1a checksum of everything before it. Every
// region lies within the old length.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

class ArchiveStream;

struct ArchiveJournal {
    struct Region {
        uint64_t offset;
        std::string oldBytes;
    };
    uint64_t lengthBefore = 0;
    std::vector<Region> regions;
};

std::string JournalPathOf(const std::string& archivePath);

std::string SerializeArchiveJournal(const ArchiveJournal& journal);
// The journal in `bytes`, or none when they are not a whole, sound journal
// (cut short, checksum wrong, an old length past 32-bit offsets, a region
// outside the old length).
std::optional<ArchiveJournal> ParseArchiveJournal(std::string_view bytes);

// Writes the journal side file and commits it (file and folder) to disk.
// Throws the FileException family.
void WriteArchiveJournal(const std::string& journalPath, const ArchiveJournal& journal);
// The journal side file when it exists and is sound; none otherwise.
std::optional<ArchiveJournal> ReadArchiveJournal(const std::string& journalPath);
bool JournalFileExists(const std::string& journalPath);
// Removes the side file; a missing one is no error.
void RemoveArchiveJournal(const std::string& journalPath);

// Puts the archive back as the journal saw it: the old bytes written, the
// old length restored, committed to disk, and only then the update flag
// given back its old value and the journal removed. Until that last step the
// flag on disk stays 1, so a rollback cut short is simply done again by the
// next opener. The stream must not be holding writes. Throws the
// FileException family.
void RollBackArchive(ArchiveStream& stream, const ArchiveJournal& journal,
                     const std::string& journalPath);

}  // namespace pennaro
