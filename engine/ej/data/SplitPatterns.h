#pragma once
// The split patterns of long-sentence segmentation, ready for matching: per
// record its token tests, flags, split offset, connective segment length
// and the exceptions that reject it. The shipped table is generated at build
// time from SplitPatterns.txt; tests build their own from text through the
// same reader.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/ej/data/SplitPatternReader.h"

namespace pennaro {

// One generated row of the shipped table, in table order.
struct SplitPatternRow {
    const char* text;
    std::uint16_t flags;
    std::int16_t splitOffset;
    std::int16_t segmentLength;
};

struct SplitTest {
    enum class Kind : std::uint8_t {
        Word,       // the text, ignoring ASCII case
        Noun,       // "NN": a noun sense whose headword holds no space
        Any,        // "*"
        HasDigit,   // "HASDIGIT"
        Ing,        // "*ING": over 5 bytes, ending in "ing" in any case
        Month,      // "MONTH"
        DayOfWeek,  // "DAYOFWEEK"
    };
    Kind kind = Kind::Word;
    std::string word;
};

struct SplitPattern {
    std::vector<SplitTest> tests;
    std::uint16_t flags = 0;
    std::int16_t splitOffset = 0;
    std::int16_t segmentLength = 0;
    // Exception patterns (flag kExceptBefore or kExceptAfter).
    std::vector<SplitPattern> exceptions;
};

class SplitPatternTable {
public:
    SplitPatternTable() = default;
    // Records as the reader gives them: each exception joins the record above.
    explicit SplitPatternTable(const std::vector<SplitPatternRecord>& records);
    static SplitPatternTable FromRows(std::span<const SplitPatternRow> rows);

    const std::vector<SplitPattern>& Patterns() const { return patterns_; }

private:
    std::vector<SplitPattern> patterns_;
};

// The table built into the engine.
const SplitPatternTable& ShippedSplitPatterns();

}  // namespace pennaro
