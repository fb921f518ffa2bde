#include "platform/files/PathHelpers.h"

#include <algorithm>
#include <cstring>

namespace pennaro {
namespace {

void StoreCut(PathBuffer& path, std::string_view text) {
    const size_t length = std::min(text.size(), kMaxPathChars);
    std::memmove(path, text.data(), length);
    path[length] = '\0';
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

void ClearPath(PathBuffer& path) { path[0] = '\0'; }

void CopyPath(PathBuffer& path, const char* text) {
    StoreCut(path, text ? std::string_view(text, strnlen(text, kMaxPathChars)) : "");
}

void JoinPath(PathBuffer& result, const char* directory, const char* name) {
    // Built aside first: result may be the directory's own buffer.
    std::string joined = JoinPath(directory ? std::string_view(directory) : std::string_view(),
                                  name ? std::string_view(name) : std::string_view());
    StoreCut(result, joined);
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

std::string ToNativeSeparators(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string joined = ToNativeSeparators(directory);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += ToNativeSeparators(name);
    return joined;
}

std::string_view FileNameOf(std::string_view path) {
    const size_t at = LastSeparator(path);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string_view FolderOf(std::string_view path) {
    const size_t at = LastSeparator(path);
    if (at == std::string_view::npos) return {};
    return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

}  // namespace pennaro
