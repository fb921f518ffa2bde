#pragma once
// Path text. Paths read from preferences, dictionaries and user files may use
// '/' or '\' as separators; every path these helpers write uses '/'.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

// Fixed-size path buffers of the file-based stores: 512 characters and a
// terminator.
inline constexpr size_t kMaxPathChars = 512;
using PathBuffer = char[kMaxPathChars + 1];

// Makes the buffer empty.
void ClearPath(PathBuffer& path);

// Copies `text` (null counts as empty), cut to 512 characters, terminated.
void CopyPath(PathBuffer& path, const char* text);

// result = directory, a '/' unless the directory is empty or already ends
// with a separator, then the name; separators are written as '/'. Appending
// stops at 512 characters and the result is always terminated. `result` may
// be the same buffer as `directory`.
void JoinPath(PathBuffer& result, const char* directory, const char* name);

bool IsPathSeparator(char c);

// The path with every '\' turned into '/'.
std::string ToNativeSeparators(std::string_view path);

// As the buffer form of JoinPath, without a length limit.
std::string JoinPath(std::string_view directory, std::string_view name);

// The part after the last separator of either kind (the whole path when it
// has none).
std::string_view FileNameOf(std::string_view path);

// The part before the last separator of either kind, without it (empty when
// the path has none; "/" for a file in the root folder).
std::string_view FolderOf(std::string_view path);

// The path with each of its elements that exists on disk spelled as the
// folder holding it stores it: an exact name is kept, otherwise the first
// entry (in byte order) equal to it without regard to ASCII letter case is
// taken. From the first element that is not found, the rest of the path is
// kept as given. Separators are written as '/'; a final separator is dropped.
std::string OnDiskSpelling(std::string_view path);

}  // namespace pennaro
