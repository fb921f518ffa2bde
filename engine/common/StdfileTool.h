#pragma once
// Whole text files as lists of lines, bytes as they are (callers convert
// code pages). A line ends at LF, with or without a CR before it; a last
// line without an end is read too. Lines are written with CR LF, as the
// suite's other programs read them.
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

class StdfileTool {
  public:
    // Appends the file's non-empty lines to `lines` (what it held stays in
    // front). False, `lines` untouched, when the file cannot be read.
    static bool ReadLines(const std::string& path, std::vector<std::string>& lines);
    // Replaces the file (made when absent) with the lines, atomically: a
    // failure leaves the old file whole. False when it cannot be written.
    static bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
    // The file's bytes followed by the lines, written as WriteLines does.
    static bool AppendLines(const std::string& path, const std::vector<std::string>& lines);

    // The non-empty lines of `bytes`, appended to `lines`, as ReadLines
    // splits a file.
    static void SplitLines(std::string_view bytes, std::vector<std::string>& lines);
};

}  // namespace pennaro
