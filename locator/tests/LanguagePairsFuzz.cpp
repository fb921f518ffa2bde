// Engine key names and language pairs come from the registry, which any
// program of the user may write: splitting and comparing them must hold for
// any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "locator/LanguagePairs.h"
#include "locator/TranslationEngineSpecification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::locator;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const auto half = text.size() / 2;
    const std::u16string a = text.substr(0, half);
    const std::u16string b = text.substr(half);
    // The comparison is an order: antisymmetric and reflexive.
    if (CompareVersionNames(a, b) != -CompareVersionNames(b, a)) std::abort();
    if (CompareVersionNames(a, a) != 0) std::abort();
    const std::u16string name = VersionIndependentNameOf(text);
    const std::u16string version = MajorVersionNameOf(text);
    if (name.size() > text.size() || version.size() > text.size()) std::abort();
    const std::u16string pair = MakeLanguagePair(a, b);
    auto split = SplitLanguagePairs({text, pair});
    CollectVersionIndependentFullNames({text, pair}, {text});
    FindPivotLanguages(a, b, split);
    return 0;
}
