#pragma once
// File lists as the shell hands them over (CF_HDROP): a DROPFILES head
// (Clipboard.h) and the paths, each ended by a NUL, the list by another.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pennaro {

// The file paths of a CF_HDROP block (wide or narrow paths); empty for a
// malformed one.
std::vector<std::filesystem::path> ReadDropFiles(const std::vector<std::uint8_t>& block);
// A block with wide paths.
std::vector<std::uint8_t> MakeDropFiles(const std::vector<std::filesystem::path>& files);

}  // namespace pennaro
