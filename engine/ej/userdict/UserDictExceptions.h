#pragma once
// Exceptions of the user dictionary store. All are file exceptions carrying
// the path of the dictionary file, so a caller that handles FileException
// handles them too.
#include <cstdint>
#include <string>

#include "platform/files/FileException.h"

namespace pennaro {

// A stored entry holds a code outside its range (part of speech, sub-type,
// always-use setting), or the file's own records are not what the store wrote.
class CorruptUDFile : public FileException {
public:
    explicit CorruptUDFile(const std::string& path) : FileException(path, 0) {}
};

// An entry's stream ends before its record or inside one of its strings.
class UDEntryBadFormatException : public FileException {
public:
    explicit UDEntryBadFormatException(const std::string& path) : FileException(path, 0) {}
};

// The header of a user dictionary file names another version of the format.
class WrongFileVersion : public FileException {
public:
    explicit WrongFileVersion(const std::string& path) : FileException(path, 0) {}
};

// The header of a user dictionary file names another language pair.
class WrongLanguagePair : public FileException {
public:
    explicit WrongLanguagePair(const std::string& path) : FileException(path, 0) {}
};

// An entry given to be stored fails validation; nothing was changed.
class InvalidEntry : public FileException {
public:
    explicit InvalidEntry(const std::string& path) : FileException(path, 0) {}
};

// An entry given to be stored equals one the file holds; nothing was changed.
class NonUniqueEntry : public FileException {
public:
    explicit NonUniqueEntry(const std::string& path) : FileException(path, 0) {}
};

// The entry to remove or replace is not in the file; nothing was changed.
// Callers that speak HRESULTs answer kHResult (E_INVALIDARG).
class EntryNotInFile : public FileException {
public:
    static constexpr std::int32_t kHResult = static_cast<std::int32_t>(0x80070057u);
    explicit EntryNotInFile(const std::string& path) : FileException(path, 0) {}
};

}  // namespace pennaro
