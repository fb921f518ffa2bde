/*
 * Turns flat split-pattern records into patterns ready for matching, nesting each exception under
 * the record before it. The built-in table takes the same path as tables read from text: its
 * generated rows become records again, and the constructor then groups them, so record order alone
 * carries the nesting.
 */
#include "engine/ej/data/SplitPatterns.h"

#include "engine/ej/data/TableData.h"

namespace pennaro {
namespace {

// Names match whole and in exact case, so "nn" stays a plain Word test.
SplitTest TestOf(const std::string& text) {
    SplitTest test;
    test.word = text;
    if (text == "NN")
        test.kind = SplitTest::Kind::Noun;
    else if (text == "*")
        test.kind = SplitTest::Kind::Any;
    else if (text == "HASDIGIT")
        test.kind = SplitTest::Kind::HasDigit;
    else if (text == "*ING")
        test.kind = SplitTest::Kind::Ing;
    else if (text == "MONTH")
        test.kind = SplitTest::Kind::Month;
    else if (text == "DAYOFWEEK")
        test.kind = SplitTest::Kind::DayOfWeek;
    return test;
}

SplitPattern PatternOf(const SplitPatternRecord& record) {
    SplitPattern pattern;
    for (const std::string& test : record.Tests()) pattern.tests.push_back(TestOf(test));
    pattern.flags = record.flags;
    pattern.splitOffset = record.splitOffset;
    pattern.segmentLength = record.segmentLength;
    return pattern;
}

}  // namespace

SplitPatternTable::SplitPatternTable(const std::vector<SplitPatternRecord>& records) {
    for (const SplitPatternRecord& record : records) {
        // For records A, exception x, B the result is A holding x, then B with no exceptions.
        if (record.IsException()) {
            // The reader refuses an exception with no record above it.
            if (!patterns_.empty()) patterns_.back().exceptions.push_back(PatternOf(record));
        } else {
            patterns_.push_back(PatternOf(record));
        }
    }
}

SplitPatternTable SplitPatternTable::FromRows(std::span<const SplitPatternRow> rows) {
    std::vector<SplitPatternRecord> records;
    // The braces fill the record by position, so the field order of SplitPatternRecord matters
    // here.
    for (const SplitPatternRow& row : rows) records.push_back({row.text, row.flags, row.splitOffset, row.segmentLength});
    return SplitPatternTable(records);
}

const SplitPatternTable& ShippedSplitPatterns() {
    // Built on the first call, then shared by later ones.
    static const SplitPatternTable table =
        SplitPatternTable::FromRows({ej_tables::kSplitPatternRows, ej_tables::kSplitPatternRowCount});
    return table;
}

}  // namespace pennaro
