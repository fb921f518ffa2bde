/*
 * Joins, splits and normalises path text, and finds how a path is really spelled on disk. Copying
 * and joining into a fixed buffer end in one bounded store that cuts and terminates. The splitting
 * functions return views into the caller's text, which must therefore outlive the result. Only the
 * spelling lookup touches the file system, walking the path element by element.
 */
#include "platform/files/PathHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

void StoreCut(PathBuffer& path, std::string_view text) {
    const size_t length = std::min(text.size(), kMaxPathChars);
    // The text may lie in the destination buffer itself, which memmove allows and memcpy does not.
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
    // For "/name" the separator is at 0 and is kept as the root; for "a/b" it is at 1 and the
    // result is "a".
    return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

namespace {

// The entry of `folder` named `name` without regard to case, or empty.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
    std::error_code error;
    std::string best;
    // A folder that cannot be read ends the loop through error, so it looks the same as one
    // without a match.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // Directory order is unspecified, so the smallest name wins: of "README" and "Readme", the
        // first is taken.
        if (EqualsIgnoringAsciiCase(std::string_view(entry), name) &&
            (best.empty() || entry < best))
            best = entry;
    }
    return best;
}

}  // namespace

std::string OnDiskSpelling(std::string_view path) {
    const std::string native = ToNativeSeparators(path);
    std::string result;
    size_t start = 0;
    if (!native.empty() && native[0] == '/') {
        result = "/";
        start = 1;
    }
    // Below a missing element nothing can be looked up, so later ones are copied as given.
    bool found = true;
    while (start < native.size()) {
        size_t end = native.find('/', start);
        if (end == std::string::npos) end = native.size();
        const std::string_view element = std::string_view(native).substr(start, end - start);
        start = end + 1;
        // Doubled and final separators give empty elements, so "a//b/" becomes "a/b".
        if (element.empty()) continue;
        const std::string folder = result;
        if (!result.empty() && result.back() != '/') result += '/';
        if (!found || element == "." || element == "..") {
            result += element;
            continue;
        }
        struct stat info;
        // lstat does not follow links, so a symbolic link with a missing target still counts as an
        // exact match.
        if (::lstat((result + std::string(element)).c_str(), &info) == 0) {
            result += element;
            continue;
        }
        const std::string spelled = FindEntryIgnoringCase(folder, element);
        if (spelled.empty()) {
            found = false;
            result += element;
        } else {
            result += spelled;
        }
    }
    return result;
}

}  // namespace pennaro
