#pragma once
// What an archive asks of its owner: progress of long operations and the
// decisions about damaged archives. Each has a process-wide default object
// (stateless, so safe from any thread) and an engine variant.
#include <cstdint>
#include <string>

namespace pennaro {

class TBE_File;

// Progress callback of long operations (rebuilds, conversions).
class TBE_BusyIndicator {
public:
    virtual ~TBE_BusyIndicator() = default;
    // Returns a token handed back to End.
    virtual int32_t Begin() { return 0; }
    virtual void End(int32_t /*token*/) {}
    virtual void Step() {}

    static TBE_BusyIndicator& Default();
};

class TorvaneTBE_BusyIndicator : public TBE_BusyIndicator {
public:
    static TorvaneTBE_BusyIndicator& Default();
};

// Decisions an archive asks of its owner.
class TBEFile_Helper {
public:
    virtual ~TBEFile_Helper() = default;
    // Asked before damaged records are given up to save the rest; 1 goes on.
    // The base refuses by throwing TBEFileNotOpenErrorException.
    virtual int ConfirmSalvage(int code, const std::string& indexedText,
                               const std::string& expectedText, int, int);
    // Told when an archive opens inconsistent or with an interrupted update;
    // such an archive is opened read-only until it is repaired.
    virtual void ArchiveNeedsRepair(TBE_File* /*archive*/, const std::string& /*path*/,
                                    int /*context*/) {}

    static TBEFile_Helper& Default();
};

// The engine's helper: salvages without asking.
class TorvaneTBEFile_Helper : public TBEFile_Helper {
public:
    int ConfirmSalvage(int, const std::string&, const std::string&, int, int) override { return 1; }
    // Converts `archive` with mode 1 (an archive of an older format throws
    // TBEOldArchiveFormatErrorException); a conversion that fails throws
    // TBE_Archive::TBEFileRebuildErrorException carrying `path`.
    virtual void ConvertArchive(TBE_File* archive, const std::string& path);

    static TorvaneTBEFile_Helper& Default();
};

}  // namespace pennaro
