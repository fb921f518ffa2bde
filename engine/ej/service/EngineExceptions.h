#pragma once
// Failures the engine's work throws that the standard failure report
// (FailureReport.h) turns into error codes for the caller. Names are narrow
// texts in code page 932.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/common/UserCanceledException.h"
#include "platform/files/FileException.h"

namespace pennaro {

// A dictionary file of a format too old to be read.
class OldUnsupportedFormatDictionary : public FileException {
  public:
    explicit OldUnsupportedFormatDictionary(const std::string& name) : FileException(name) {}
};

// A dictionary named by a preference set has no file.
class DictionaryFileNotFound : public FileException {
  public:
    explicit DictionaryFileNotFound(const std::string& name) : FileException(name, 2) {}
};

// The dictionary list of a preference set is unusable.
class DictionaryListError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class NoSystemDictionarySpecified : public DictionaryListError {
  public:
    NoSystemDictionarySpecified() : DictionaryListError("no system dictionary in the list") {}
};

class TooManySystemDictionariesSpecified : public DictionaryListError {
  public:
    TooManySystemDictionariesSpecified()
        : DictionaryListError("more than one system dictionary in the list") {}
};

class MoreThanOneTDWithSameIDSpecified : public DictionaryListError {
  public:
    MoreThanOneTDWithSameIDSpecified()
        : DictionaryListError("two technical dictionaries of one field in the list") {}
};

class UseLearningButNoLearningDirectorySpecified : public DictionaryListError {
  public:
    UseLearningButNoLearningDirectorySpecified()
        : DictionaryListError("learning is on but no learning folder is given") {}
};

class LearningDirectoryNotFullPath : public DictionaryListError {
  public:
    explicit LearningDirectoryNotFullPath(std::string directory)
        : DictionaryListError("the learning folder is not a full path: " + directory),
          directory_(std::move(directory)) {}
    const std::string& Directory() const { return directory_; }

  private:
    std::string directory_;
};

// Following the symbolic links of a path ran into a loop (or a chain that
// does not end). Carries the failure as an HRESULT and the path of the link.
class SymlinkException : public std::exception {
  public:
    SymlinkException(std::int32_t hr, std::string path)
        : hr_(hr), path_(std::move(path)), message_("symbolic link loop: " + path_) {}
    std::int32_t Result() const { return hr_; }
    const std::string& Path() const { return path_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::int32_t hr_;
    std::string path_;
    std::string message_;
};

}  // namespace pennaro
