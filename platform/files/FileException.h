#pragma once
// The one exception family the file-based stores throw: the C run-time error
// number and the name of the file. Thrown and caught by value; a handler for
// FileException catches every member.
#include <exception>
#include <string>

namespace pennaro {

class FileException : public std::exception {
public:
    // Longest name kept whole; longer ones keep their first
    // kMaxFileNameChars - 3 characters followed by "...".
    static constexpr size_t kMaxFileNameChars = 260;

    explicit FileException(const char* name, int errorNumber = 0);
    explicit FileException(const std::string& name, int errorNumber = 0)
        : FileException(name.c_str(), errorNumber) {}

    int ErrorNumber() const { return errorNumber_; }
    const std::string& FileName() const { return fileName_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int errorNumber_;
    std::string fileName_;
    std::string message_;
};

class FileAccessDenied : public FileException {
public:
    explicit FileAccessDenied(const char* name) : FileException(name, 13) {}
    explicit FileAccessDenied(const std::string& name) : FileException(name, 13) {}
};

class TooManyFilesOpened : public FileException {
public:
    explicit TooManyFilesOpened(const char* name) : FileException(name, 24) {}
    explicit TooManyFilesOpened(const std::string& name) : FileException(name, 24) {}
};

class FileNoSpaceError : public FileException {
public:
    explicit FileNoSpaceError(const char* name) : FileException(name, 28) {}
    explicit FileNoSpaceError(const std::string& name) : FileException(name, 28) {}
};

// Throws the member of the family that matches the current errno.
[[noreturn]] void ThrowFileExceptionForErrno(const char* name);
[[noreturn]] inline void ThrowFileExceptionForErrno(const std::string& name) {
    ThrowFileExceptionForErrno(name.c_str());
}

}  // namespace pennaro
