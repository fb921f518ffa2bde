#pragma once
// The lines of an engine's small list files (dictionary lists and the like
// beside its program), each file read once per folder for the life of the
// process: a file changed or installed later is seen by a new process only.
// Lines are the non-empty lines of StdfileTool::ReadLines, bytes as they are;
// each engine applies its own rules to them. A missing or unreadable file
// gives no lines, and is not tried again. Safe to call from several threads:
// the first caller for a file reads it, the others wait for its lines.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// The lines of <folder>/<file>. The reference stays valid until the process
// ends.
const std::vector<std::string>& CachedListFileLines(std::string_view folder, std::string_view file);

// How many list files the cache has read from disk so far (for tests).
std::size_t ListFileReadCount();

}  // namespace pennaro
