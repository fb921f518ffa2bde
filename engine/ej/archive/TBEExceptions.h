#pragma once
// Exceptions of translation-memory archives, thrown by value. Input and
// output failures are the FileException family instead; a lock slot that
// cannot be taken is LockAttemptFailed. TBE_File names the first five as its
// own members (TBE_File::TBEBadFileErrorException, ...).
#include <exception>
#include <string>

#include "platform/files/FileException.h"

namespace pennaro {

// An operation needs an open archive and none is open.
class TBEFileNotOpenErrorException : public std::exception {
public:
    const char* what() const noexcept override { return "the archive is not open"; }
};

class TBEFileAlreadyExistErrorException : public std::exception {
public:
    const char* what() const noexcept override { return "the archive already exists"; }
};

// The character set field names anything but Shift-JIS.
class TBEWrongCharacterSetErrorException : public std::exception {
public:
    const char* what() const noexcept override {
        return "the archive is not in the Shift-JIS character set";
    }
};

// The file is not a sound archive: its header, a node, a link or a record
// breaks the format.
class TBEBadFileErrorException : public std::exception {
public:
    const char* what() const noexcept override { return "the archive file is damaged"; }
};

// An archive older than the current format where only the current will do.
class TBEOldArchiveFormatErrorException : public std::exception {
public:
    const char* what() const noexcept override { return "the archive has an old format"; }
};

// The archive cannot take more: its node area cannot grow (the records
// that would have to move for it are missing or too small) or its offsets
// would pass the 32-bit range. Carries the archive's path; nothing was
// written.
class TBEArchiveFullErrorException : public std::exception {
public:
    explicit TBEArchiveFullErrorException(std::string path)
        : path_(std::move(path)), message_("the archive " + path_ + " has no room to grow") {}
    const std::string& Path() const { return path_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string path_;
    std::string message_;
};

// Members of the engine's archive list.
class TBE_Archive {
public:
    // The engine's archive (TBEDictionary.h).
    class MyTBEDictionary;
    // An archive could not be converted or rebuilt; carries its path.
    class TBEFileRebuildErrorException : public FileException {
    public:
        explicit TBEFileRebuildErrorException(const std::string& path) : FileException(path) {}
    };
};

}  // namespace pennaro
