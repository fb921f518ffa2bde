#pragma once
// A file that is not a compiled dictionary of the format asked for, or whose
// structure is broken. It carries no file name and error number 0; the
// reason names what is wrong.
#include <string>

#include "platform/files/FileException.h"

namespace pennaro {

class CorruptDictionary : public FileException {
public:
    explicit CorruptDictionary(std::string reason)
        : FileException(""), reason_(std::move(reason)), message_("corrupt dictionary: " + reason_) {}

    const std::string& Reason() const { return reason_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string reason_;
    std::string message_;
};

}  // namespace pennaro
