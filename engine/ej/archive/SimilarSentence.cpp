/*
 * Splits both sentences into words, measures their longest common word subsequence in a table, and
 * turns its length into a percentage and the byte spans of the shared words. The cheap refusals on
 * word counts and length ratio come first, so the table is built only for pairs that could still
 * pass. IsSimilar adds the reporting: the context hears of a comparison only when it succeeded.
 */
#include "engine/ej/archive/SimilarSentence.h"

#include <vector>

#include "engine/ej/archive/LookupText.h"

namespace pennaro {
namespace {

struct Word {
    size_t start;
    size_t length;
};

bool IsSeparator(std::string_view text, size_t at) {
    if (LookupCharacterLength(text, at) != 1) return false;
    const auto c = static_cast<unsigned char>(text[at]);
    return c == ' ' || IsLookupPunctuation(c);
}

// The words of `text`; stops counting once there are more than `limit`.
std::vector<Word> SplitWords(std::string_view text, size_t limit) {
    std::vector<Word> words;
    size_t at = 0;
    // Runs on to limit + 1 words, so the caller can tell a sentence that is too long from one that
    // just fits.
    while (at < text.size() && words.size() <= limit) {
        if (IsSeparator(text, at)) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < text.size() && !IsSeparator(text, at)) at += LookupCharacterLength(text, at);
        words.push_back({start, at - start});
    }
    return words;
}

}  // namespace

std::optional<Similarity> CompareSentences(std::string_view sentence, std::string_view source,
                                           uint32_t threshold, std::pmr::memory_resource* tableMemory) {
    const std::vector<Word> a = SplitWords(sentence, kMaxSimilarWords);
    const std::vector<Word> b = SplitWords(source, kMaxSimilarWords);
    const uint64_t u = a.size();
    const uint64_t v = b.size();
    if (u == 0 || v == 0 || u > kMaxSimilarWords || v > kMaxSimilarWords) return std::nullopt;
    const uint64_t t = threshold & 0xFFFF;
    // With 3 words against 4 and a threshold of 80, 3 * 100 / 4 gives 75 and the pair is refused.
    // The zero test above keeps both divisions defined.
    if (u * 100 / v < t || v * 100 / u < t) return std::nullopt;

    auto same = [&](uint64_t i, uint64_t j) {
        return sentence.substr(a[i].start, a[i].length) == source.substr(b[j].start, b[j].length);
    };
    // Longest common subsequence over 16-bit cells: a count never passes
    // kMaxSimilarWords, so no cell can wrap.
    const uint64_t width = v + 1;
    std::pmr::vector<uint16_t> table((u + 1) * width, 0, tableMemory);
    auto cell = [&](uint64_t i, uint64_t j) -> uint16_t& { return table[i * width + j]; };
    // Row 0 and column 0 keep the zeros the table was built with; they stand for an empty side and
    // let the first word look back without a special case.
    for (uint64_t i = 1; i <= u; ++i)
        for (uint64_t j = 1; j <= v; ++j)
            cell(i, j) = same(i - 1, j - 1) ? static_cast<uint16_t>(cell(i - 1, j - 1) + 1)
                                            : std::max(cell(i - 1, j), cell(i, j - 1));

    const uint64_t m = cell(u, v);
    std::vector<uint64_t> matched;
    // Walks back from the last cell. When all three neighbours are equal and the cell is one more,
    // the two words must be the same and one match is taken. Any other step moves to a neighbour
    // with the same count, so exactly m words are collected.
    for (uint64_t i = u, j = v; matched.size() < m && i > 0 && j > 0;) {
        const uint16_t up = cell(i - 1, j);
        const uint16_t left = cell(i, j - 1);
        const uint16_t diagonal = cell(i - 1, j - 1);
        if (up == left && left == diagonal && cell(i, j) == diagonal + 1) {
            matched.push_back(i - 1);
            --i;
            --j;
        } else if (up >= left) {
            --i;
        } else {
            --j;
        }
    }

    Similarity result;
    // For m = 3 and 4 words on each side, 9 / 16 * 100 is 56.25 and the score is 56.
    result.score = static_cast<int32_t>(static_cast<double>(m * m) / static_cast<double>(u * v) * 100.0);
    if (static_cast<uint64_t>(result.score) < t) return std::nullopt;
    // The walk collected the words from last to first, so reading it in reverse gives ascending
    // spans.
    for (auto it = matched.rbegin(); it != matched.rend(); ++it) {
        const Word& word = a[*it];
        if (word.start + word.length > kMaxSpanOffset) return std::nullopt;
        result.spans.push_back({static_cast<int32_t>(word.start), static_cast<int32_t>(word.start + word.length)});
    }
    return result;
}

bool IsSimilar(std::string_view sentence, std::string_view source, uint32_t threshold,
               MemoryLookupContext& context, std::pmr::memory_resource* tableMemory) {
    std::optional<Similarity> similarity = CompareSentences(sentence, source, threshold, tableMemory);
    if (!similarity) return false;
    context.RecordMatch(similarity->spans, similarity->score);
    return true;
}

}  // namespace pennaro
