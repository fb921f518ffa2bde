/*
 * Checks how dictionary numbers from an opened set are turned into positions in a separate list of
 * dictionaries. Both sides are tables from location to number, and the map joins them by location:
 * a number leads to its location in kOpened, and that location leads to the position in the list.
 * kOpened is shared by the tests and stays constant, so they differ only in the list they pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/pipeline/DictionaryIndexMap.h"

namespace pennaro {
namespace {

DictionaryNameTable Table(const std::vector<std::pair<std::string, std::uint32_t>>& rows) {
    DictionaryNameTable table;
    for (const auto& [name, number] : rows) table.Add(name, number);
    return table;
}

// What the decoded record opened: location -> dictionary number.
const DictionaryNameTable kOpened = Table({
    {"builtin://Main Dictionary.sdej", 1},
    {"file:///Mine.MQUEJ", 10001},
    {"builtin://Second Dictionary.sdej", 2},
    {"file:///Unlisted.MQUEJ", 10002},
    {"file:///Memory.MQMEJ", 1000},
});

// Number 2 shows the fallback: "Second Dictionary.sdej" is opened as built-in but not listed, so
// it gets position 1, where "Main Dictionary.sdej" stands. Number 10002 is a file and has no such
// fallback.
TEST(DictionaryIndexMapTest, NumbersBecomeListPositions) {
    // The main dictionary is listed without its prefix, as older sets have it.
    const DictionaryIndexMap map(kOpened, Table({{"file:///Mine.MQUEJ", 0},
                                                 {"Main Dictionary.sdej", 1},
                                                 {"file:///Memory.MQMEJ", 2}}));
    const struct {
        std::uint32_t dictId;
        std::uint32_t expected;
        const char* why;
    } cases[] = {
        {10001, 0, "listed user dictionary"},
        {1, 1, "listed built-in dictionary"},
        {1000, 2, "listed memory archive"},
        {2, 1, "built-in result goes to the first built-in entry"},
        {10002, kNoDictionaryId, "opened but neither listed nor built-in"},
        {55, kNoDictionaryId, "no dictionary has the number"},
        {kNoDictionaryId, kNoDictionaryId, "no dictionary"},
    };
    for (const auto& c : cases) EXPECT_EQ(map.MapDictId(c.dictId), c.expected) << c.why;
}

TEST(DictionaryIndexMapTest, BuiltInResultWithoutBuiltInEntry) {
    // With no built-in entry in the list, the fallback has nowhere to go. Position 0 is a valid
    // result, so it must stay distinct from kNoDictionaryId.
    const DictionaryIndexMap map(kOpened, Table({{"file:///Mine.MQUEJ", 0}}));
    EXPECT_EQ(map.MapDictId(1), kNoDictionaryId);
    EXPECT_EQ(map.MapDictId(2), kNoDictionaryId);
    EXPECT_EQ(map.MapDictId(10001), 0u);
}

TEST(DictionaryIndexMapTest, MapEntryCopiesAndMapsOnlyTheDictId) {
    const DictionaryIndexMap map(kOpened, Table({{"file:///Mine.MQUEJ", 0}}));
    SharedWordEntry entry;
    entry.sourceSpans = {{1, 2}};
    entry.targetSpans = {{3, 4}};
    entry.SetDictId(10001);
    // The three other attributes get different values, so one copied into another's place would
    // show.
    entry.SetDictWordLen(5);
    entry.SetSourcePOS(6);
    entry.SetTargetPOS(7);

    const SharedWordEntry mapped = map.MapEntry(entry);
    EXPECT_EQ(mapped.GetDictId(), 0u);
    EXPECT_EQ(mapped.GetDictWordLen(), 5u);
    EXPECT_EQ(mapped.GetSourcePOS(), 6u);
    EXPECT_EQ(mapped.GetTargetPOS(), 7u);
    EXPECT_EQ(mapped.sourceSpans, entry.sourceSpans);
    EXPECT_EQ(mapped.targetSpans, entry.targetSpans);
    EXPECT_EQ(entry.GetDictId(), 10001u) << "the original keeps its block";

    // An entry without attributes names no dictionary.
    EXPECT_EQ(map.MapEntry(SharedWordEntry()).GetDictId(), kNoDictionaryId);
}

}  // namespace
}  // namespace pennaro
