// Entries over hyphenated words and capital sequences, and the marking of
// phrases that cross their boundaries.
#include <algorithm>
#include <optional>

#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {

namespace {

// The product is held at the lowest signed 16-bit value: a weight of -12000 times 3 would be
// -36000 and is stored as -32768.
void ScaleWeight(const FinePOS_EX& finePOS, int factor) {
    const int weight = std::max(finePOS.GetFinePOSWeight() * factor, -32768);
    finePOS.SetFinePOSWeight(weight);
}

}  // namespace

// Adds the entries first and marks boundaries last, because the marking looks at which cells hold
// items.
void LexicalLookup::AddSpanEntries() {
    const std::size_t n = sentence_.tokens.size();
    std::vector<std::uint16_t> starts(n, 0);
    std::vector<std::uint16_t> ends(n, 0);
    const Dictionary_EX& special = sentence_.specialDictionary;
    for (const TokenSpan& span : sentence_.spans) {
        // Tests the signed bounds before the casts below, since a negative index would turn into a
        // huge unsigned one.
        if (span.first < 0 || span.last < span.first || static_cast<std::size_t>(span.last) >= n)
            continue;
        const std::size_t first = static_cast<std::size_t>(span.first);
        const std::size_t last = static_cast<std::size_t>(span.last);
        const int tokenCount = static_cast<int>(last - first + 1);
        if (span.kind == TokenSpan::kHyphenChain || span.kind == TokenSpan::kDigitHyphenChain) {
            // Counted before the check for existing items, so a chain the dictionary already holds
            // still has its boundaries marked.
            ++starts[first];
            ++ends[last];
            if (chart_.Cell(first, last).HasItems()) continue;
            static const char* const kWordLabels[] = {"N_HYPHEN", "VI01_HYPHEN", "VT01_HYPHEN",
                                                      "ADJ_HYPHEN", "ADV_HYPHEN"};
            // Chains of digits get only the first label, the noun; other chains get all five.
            const std::size_t labels = span.kind == TokenSpan::kHyphenChain ? 5 : 1;
            for (std::size_t i = 0; i < labels; ++i) {
                const FinePOS_EX finePOS =
                    MakePseudoEntry(special, "(hyphenseq)", span.text, kWordLabels[i]);
                ScaleWeight(finePOS, tokenCount);
                Add(finePOS, first, last - first + 1, false);
            }
        } else if (span.kind == TokenSpan::kCapitalSequence) {
            const FinePOS_EX finePOS = MakePseudoEntry(special, "(capseq)", "", "N_CAPSEQ");
            // Two tokens leave the template's weight as it is, three double it.
            ScaleWeight(finePOS, tokenCount - 1);
            Add(finePOS, first, last - first + 1, true);
        }
    }
    MarkBoundaries(starts, ends);
}

// Takes the hyphen chains from left to right and penalises cells that reach past the longest known
// items at a chain's two ends. Say a chain covers tokens 2 to 4 of 8, the longest item ending at 2
// starts at 1, and the longest starting at 4 ends at 5. Then cells 0-2, 4-6 and 4-7 are flagged,
// and the search goes on at token 6.
void LexicalLookup::MarkBoundaries(const std::vector<std::uint16_t>& starts,
                                   const std::vector<std::uint16_t>& ends) {
    const std::size_t n = starts.size();
    std::optional<std::size_t> last2;
    std::size_t cursor = 0;
    while (cursor < n) {
        const std::size_t t0 = cursor;
        if (starts[t0] == 0) {
            ++cursor;
            continue;
        }
        std::size_t t1 = t0;
        while (t1 < n && ends[t1] == 0) ++t1;
        if (t1 == n) return;
        std::optional<std::size_t> first1;
        // Going up from 0 finds the leftmost start, which is the longest item ending at t0.
        for (std::size_t f = 0; f <= t0 && !first1; ++f) {
            if (chart_.Cell(f, t0).HasItems()) first1 = f;
        }
        if (!first1) {
            cursor = t1 + 1;
            continue;
        }
        // This chain's left reach runs into the previous chain's right reach. All marking stops
        // here; flags already set remain.
        if (last2 && *first1 <= *last2) return;
        std::optional<std::size_t> pairLast;
        // The test comes before the decrement, so l runs from n - 1 down to t1 inclusive without
        // wrapping below zero.
        for (std::size_t l = n; l-- > t1 && !pairLast;) {
            if (chart_.Cell(t1, l).HasItems()) pairLast = l;
        }
        if (!pairLast) {
            cursor = t1 + 1;
            continue;
        }
        last2 = pairLast;
        // Another chain starting within the right reach also ends the marking, before this chain
        // has set any flag.
        for (std::size_t u = t1 + 1; u <= *last2; ++u) {
            if (starts[u] != 0) return;
        }
        for (std::size_t f = 0; f < *first1; ++f) chart_.Cell(f, t0).flags |= ChartCell::kPenalisedPhrases;
        for (std::size_t l = *last2 + 1; l < n; ++l)
            chart_.Cell(t1, l).flags |= ChartCell::kPenalisedPhrases;
        cursor = *last2 + 1;
    }
}

}  // namespace pennaro
