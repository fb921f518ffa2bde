#include "engine/je/vendor/SourceCovering.h"

namespace pennaro::je {

SourceCovering CoverSource(std::u16string_view source, std::u16string_view word) {
    SourceCovering covering;
    std::size_t w = 0;
    for (std::size_t s = 0; s < source.size() && w < word.size(); ++s) {
        const char16_t c = source[s];
        ++covering.count;
        if (c == word[w] || (c == u'\u2500' && word[w] == u'\uFF0D') || c == u'\t' || c == u'\u309B' ||
            c == u'\u309C')
            ++w;
        else
            ++covering.skipped;
    }
    covering.wordConsumed = w;
    return covering;
}

std::size_t CoveringCount(std::u16string_view source, std::u16string_view word) {
    return CoverSource(source, word).count;
}

}  // namespace pennaro::je
