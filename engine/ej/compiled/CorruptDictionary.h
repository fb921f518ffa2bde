#pragma once
// A file that is not a compiled dictionary of the format asked for, or whose
// structure is broken. It carries the file's name when the thrower knows it
// (else none) and error number 0; the
// reason names what is wrong. A file that is not of the format at all (its
// header is short or names another format) is told apart from a damaged one.
#include <string>

#include "platform/files/FileException.h"

namespace pennaro {

class CorruptDictionary : public FileException {
public:
    explicit CorruptDictionary(std::string reason, bool otherFormat = false)
        : FileException(""),
          reason_(std::move(reason)),
          message_("corrupt dictionary: " + reason_),
          otherFormat_(otherFormat) {}
    CorruptDictionary(std::string reason, bool otherFormat, const std::string& fileName)
        : FileException(fileName),
          reason_(std::move(reason)),
          message_("corrupt dictionary: " + reason_),
          otherFormat_(otherFormat) {}

    const std::string& Reason() const { return reason_; }
    bool IsOtherFormat() const { return otherFormat_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string reason_;
    std::string message_;
    bool otherFormat_;
};

}  // namespace pennaro
