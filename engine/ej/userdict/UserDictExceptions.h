#pragma once
// Exceptions of the user dictionary store. Both are file exceptions carrying
// the path of the dictionary file, so a caller that handles FileException
// handles them too.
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

}  // namespace pennaro
