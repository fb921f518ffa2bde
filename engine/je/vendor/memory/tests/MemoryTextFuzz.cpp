// Any bytes as a memory import file. Every pair read has texts a memory can
// keep; written in either format and read again, the pairs come back the
// same, in the same order; the reader never reads backwards or past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/je/vendor/memory/MemoryTextFile.h"

namespace {

using namespace pennaro::je;

std::vector<MemoryPair> ReadAll(std::string bytes) {
    MemoryTextReader reader(std::move(bytes));
    std::vector<MemoryPair> pairs;
    MemoryTextItem item;
    std::size_t lastLine = 0;
    while (reader.Next(item)) {
        if (item.line <= lastLine) std::abort();
        lastLine = item.line;
        if (item.problem != MemoryTextProblem::None) continue;
        if (MemoryText(item.pair.source) != item.pair.source || MemoryText(item.pair.target) != item.pair.target)
            std::abort();
        pairs.push_back(item.pair);
    }
    if (!reader.AtEnd()) std::abort();
    return pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<MemoryPair> pairs = ReadAll(std::string(reinterpret_cast<const char*>(data), size));
    for (const MemoryTextFormat format : {MemoryTextFormat::ThreeLine, MemoryTextFormat::Tabbed}) {
        int written = 0;
        const std::string text = WriteMemoryText(pairs, format, written);
        if (written != static_cast<int>(pairs.size()) || ReadAll(text) != pairs) std::abort();
    }
    return 0;
}
