#pragma once
// The work one sentence may do, whatever its text: the bytes of the keys
// word lookup asks the dictionaries for (every span of up to 255 bytes goes
// through the rewriting rules, so a line of one-character tokens asks for
// hundreds per token), the chart parser's visits to pairs of cells (its time
// grows with the cube of the token count), the bytes its finished cells
// hold, and the steps of the fallback's segmentation and lexical cover.
// A spend past a parse or fallback limit throws HitLimitException, so that
// the sentence ends the way any other analysis limit ends it: through the
// fallback, or with its text unchanged. Lookup past its limit goes on in a
// narrower walk instead (LexicalLookup::LookUpWords), so that the parser and
// the fallback still see the words. The budget belongs to the sentence, not
// to an attempt: a second attempt spends what the first one left.
#include <cstdint>

namespace pennaro {

class EffortBudget {
public:
    struct Limits {
        std::uint64_t cellPairs;
        std::uint64_t chartBytes;
        std::uint64_t fallbackSteps;
        std::uint64_t lookupBytes;
    };
    // A sentence of 120 words and its punctuation stays well inside these;
    // a line of a few hundred quotes or brackets does not.
    static constexpr Limits kSentenceLimits{1'500'000, 128ull << 20, 1'000'000, 256ull << 10};

    EffortBudget() : EffortBudget(kSentenceLimits) {}
    explicit EffortBudget(Limits limits) : limits_(limits) {}

    void SpendCellPairs(std::uint64_t count) { Spend(cellPairs_, count, limits_.cellPairs); }
    void SpendChartBytes(std::uint64_t count) { Spend(chartBytes_, count, limits_.chartBytes); }
    void SpendFallbackSteps(std::uint64_t count) { Spend(fallbackSteps_, count, limits_.fallbackSteps); }
    // Whether a lookup of count key bytes fits; one that does not leaves the
    // counter at the limit and marks lookup as narrowed, without throwing.
    bool TrySpendLookupBytes(std::uint64_t count);

    std::uint64_t CellPairs() const { return cellPairs_; }
    std::uint64_t ChartBytes() const { return chartBytes_; }
    std::uint64_t FallbackSteps() const { return fallbackSteps_; }
    std::uint64_t LookupBytes() const { return lookupBytes_; }
    // Whether a lookup went past its limit.
    bool LookupNarrowed() const { return lookupNarrowed_; }
    // How many spends went past a parse or fallback limit (each threw).
    unsigned Overruns() const { return overruns_; }
    const Limits& LimitsOf() const { return limits_; }

private:
    void Spend(std::uint64_t& counter, std::uint64_t count, std::uint64_t limit);

    Limits limits_;
    std::uint64_t cellPairs_ = 0;
    std::uint64_t chartBytes_ = 0;
    std::uint64_t fallbackSteps_ = 0;
    std::uint64_t lookupBytes_ = 0;
    bool lookupNarrowed_ = false;
    unsigned overruns_ = 0;
};

}  // namespace pennaro
