#include "engine/common/StdfileTool.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"

namespace pennaro {
namespace {

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    bytes = text.str();
    return true;
}

bool Write(const std::string& path, std::string bytes, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    try {
        WriteFileAtomically(path, bytes);
        return true;
    } catch (const FileException&) {
        return false;
    }
}

}  // namespace

bool StdfileTool::ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    try {
        if (!ReadWhole(path, bytes)) return false;
    } catch (...) {
        return false;
    }
    SplitLines(bytes, lines);
    return true;
}

void StdfileTool::SplitLines(std::string_view bytes, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && bytes[lineEnd - 1] == '\r') --lineEnd;
        if (lineEnd > start) lines.emplace_back(bytes.substr(start, lineEnd - start));
        start = end + 1;
    }
}

bool StdfileTool::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    return Write(path, {}, lines);
}

bool StdfileTool::AppendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    std::ifstream probe(path, std::ios::binary);
    if (probe && !ReadWhole(path, bytes)) return false;
    return Write(path, std::move(bytes), lines);
}

}  // namespace pennaro
