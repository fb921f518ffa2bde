#include "platform/files/FileException.h"

#include <cerrno>
#include <cstring>

namespace pennaro {
namespace {

// The family's fixed numbers are the C run-time's; Linux shares them.
static_assert(EACCES == 13 && EMFILE == 24 && ENOSPC == 28);

std::string KeptName(const char* name) {
    if (!name) return {};
    std::string kept(name);
    if (kept.size() > FileException::kMaxFileNameChars) {
        kept.resize(FileException::kMaxFileNameChars - 3);
        kept += "...";
    }
    return kept;
}

}  // namespace

FileException::FileException(const char* name, int errorNumber)
    : errorNumber_(errorNumber), fileName_(KeptName(name)) {
    message_ = "file error " + std::to_string(errorNumber_);
    if (errorNumber_ > 0) message_ += std::string(" (") + std::strerror(errorNumber_) + ")";
    message_ += ": " + fileName_;
}

void ThrowFileExceptionForErrno(const char* name) {
    const int error = errno;
    switch (error) {
        case EACCES: throw FileAccessDenied(name);
        case EMFILE: throw TooManyFilesOpened(name);
        case ENOSPC: throw FileNoSpaceError(name);
        default: throw FileException(name, error);
    }
}

}  // namespace pennaro
