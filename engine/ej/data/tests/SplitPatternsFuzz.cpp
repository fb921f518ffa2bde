// Any text through the split-pattern reader: a table, or a refusal that
// names a line of the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ej/data/SplitPatterns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const pennaro::SplitPatternTable table(pennaro::ReadSplitPatterns(text, "input"));
        for (const pennaro::SplitPattern& pattern : table.Patterns())
            if (pattern.tests.empty() || pattern.tests.size() > pennaro::SplitPatternRecord::kMaxTests) __builtin_trap();
    } catch (const pennaro::SplitPatternError& e) {
        if (e.Line() < 1) __builtin_trap();
    }
    return 0;
}
