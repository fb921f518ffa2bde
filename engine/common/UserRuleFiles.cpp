#include "engine/common/UserRuleFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/PathHelpers.h"

namespace pennaro {

std::optional<std::string> RuleFilePathInFolder(std::string_view folder, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    for (char c : name) {
        if (IsPathSeparator(c) || c == '\0') return std::nullopt;
    }
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;
    return JoinPath(folder, name);
}

int CreateEmptyRuleFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    if (::close(fd) != 0) return errno;
    return 0;
}

int DeleteRuleFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace pennaro
