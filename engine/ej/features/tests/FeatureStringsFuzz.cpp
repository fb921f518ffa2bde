// Feature strings and feature table files are read from dictionaries and the
// data folder: whatever their bytes, conversion must stay within the vector
// and a table file must load whole or be refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ej/features/FeaturePool.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/features/tests/FixtureDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    static std::unique_ptr<FeatureTable> table = fixture::Table();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;

    // First byte: the category; the rest: up to three strings split at '\n'.
    unsigned category = uint8_t(input[0]) % 8;
    std::array<std::string_view, 3> strings{};
    std::string_view rest = input.substr(1);
    for (auto& s : strings) {
        size_t end = rest.find('\n');
        s = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    FeatureBits v = StringsToFeatures(*table, category, strings);
    if (FeatureVectorLength(*table, v.data()) != v.size()) std::abort();
    for (unsigned g = 0; g < 3; ++g) {
        FeatureGroupToString(*table, v.data(), g);
        CompleteFeatureString(*table, category, g, strings[g]);
    }
    FeaturePool pool;
    if (pool.At(AppendFeatures(pool, *table, v.data()))[0] != v[0]) std::abort();

    try {
        DeserializeFeatureTable(input);
    } catch (const FeatureTableError&) {
    }
    return 0;
}
