// The text sources of the grammar (ejgramc's input) and of the feature design
// (ejfeaturec's input). The first byte picks the source: 'G' a grammar over
// the bundled feature table, 'F' the feature design's three texts separated
// by 0x1E. A source either compiles or is refused with its compiler's error;
// a compiled grammar also serializes and loads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/FeatureDesignCompiler.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/grammar/GrammarTableFile.h"

namespace {

using namespace pennaro;

const std::shared_ptr<const FeatureTable>& Features() {
    static const std::shared_ptr<const FeatureTable> features = LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
    return features;
}

const std::vector<std::string>& CategoryNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const char* const* n = EnglishCategoryNames(); *n; ++n) list.emplace_back(*n);
        return list;
    }();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'G') {
        try {
            const auto tables = CompileGrammar({{"fuzz", text}}, Features());
            DeserializeGrammarTables(SerializeGrammarTables(*tables), Features());
        } catch (const GrammarCompileError&) {
        }
    } else if (data[0] == 'F') {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\x1e') {
                parts.push_back(std::string_view(text).substr(start, i - start));
                start = i + 1;
            }
        }
        parts.resize(3);
        try {
            CompileFeatureDesign({parts[0], parts[1], parts[2]}, CategoryNames());
        } catch (const FeatureTableError&) {
        }
    }
    return 0;
}
