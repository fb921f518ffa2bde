#include "engine/je/vendor/memory/MemorySimilarity.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pennaro::je {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r' || c == u'\n'; }

std::u16string WithoutBlanks(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (!IsBlank(c)) out += c;
    return out;
}

std::vector<std::u32string> Bigrams(const std::u16string& text) {
    std::vector<std::u32string> bigrams;
    if (text.size() == 1) bigrams.push_back(std::u32string(1, text[0]));
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        bigrams.push_back(std::u32string{text[i], text[i + 1]});
    std::sort(bigrams.begin(), bigrams.end());
    return bigrams;
}

}  // namespace

int SentenceSimilarity(std::u16string_view a, std::u16string_view b) {
    const std::u16string x = WithoutBlanks(a);
    const std::u16string y = WithoutBlanks(b);
    if (x == y) return x.empty() ? 0 : 100;
    const auto bx = Bigrams(x);
    const auto by = Bigrams(y);
    if (bx.empty() || by.empty()) return 0;
    // Shared bigrams, each counted as often as both have it.
    std::size_t shared = 0;
    for (std::size_t i = 0, j = 0; i < bx.size() && j < by.size();) {
        if (bx[i] == by[j]) {
            ++shared;
            ++i;
            ++j;
        } else if (bx[i] < by[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    const int percent = static_cast<int>(200 * shared / (bx.size() + by.size()));
    // Only equal sentences are a whole match.
    return std::min(percent, 99);
}

}  // namespace pennaro::je
