// Splits any bytes into list file lines: no line is empty or holds a line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/StdfileTool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    pennaro::StdfileTool::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size),
                                     lines);
    std::size_t total = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line.find('\n') != std::string::npos) std::abort();
        total += line.size();
    }
    if (total > size) std::abort();
    return 0;
}
