/*
 * Fixes how the growable array sizes its buffer and keeps its elements, using an array of ints and
 * two arrays of records. Capacities are compared exactly, so a change to the growth policy fails
 * here. Removing the last element or calling Clear frees the buffer, while ResetCount keeps it.
 */
#include "engine/ej/archive/GrowableArray.h"

#include <gtest/gtest.h>

#include "engine/ej/archive/MemoryLookupContext.h"

namespace pennaro {
namespace {

TEST(GrowableArrayTest, GrowthPolicyPadsSmallArraysAndAddsATenthToLargeOnes) {
    const struct {
        uint32_t size;
        uint32_t capacity;
    } rows[] = {{1, 17}, {160, 176}, {161, 177}, {200, 220}};
    // Small sizes gain 16 (1 gives 17, 160 gives 176). From there a tenth, rounded down, takes
    // over: 161 still gains 16, 200 gains 20.
    for (const auto& row : rows) {
        IntArray values;
        values.SetSize(row.size, 7);
        EXPECT_EQ(values.Capacity(), row.capacity) << "size " << row.size;
        EXPECT_EQ(values.Count(), row.size);
        EXPECT_EQ(values[row.size - 1], 7);
    }
}

TEST(GrowableArrayTest, RecordArraysPadByAbout64BytesOfTheirRecords) {
    // The padding is 64 divided by the record size, rounded down: 4 more for 16-byte records, 2
    // more for 28-byte ones.
    MatchSpanArray spans;  // 16-byte span list records
    spans.SetSize(10);
    EXPECT_EQ(spans.Capacity(), 14u);
    MemoryMatchArray matches;  // 28-byte match records
    matches.SetSize(10);
    EXPECT_EQ(matches.Capacity(), 12u);
}

TEST(GrowableArrayTest, AddingOneAtATimeGrowsOnlyWhenFull) {
    IntArray values;
    // The first Add reserves 1 + 16 places, so seventeen values fit; the eighteenth asks for 18 +
    // 16 = 34.
    for (int i = 0; i < 17; ++i) values.Add(i);
    EXPECT_EQ(values.Capacity(), 17u);
    values.Add(17);
    EXPECT_EQ(values.Capacity(), 34u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(values[i], i);
}

TEST(GrowableArrayTest, InsertRemoveAndMoveKeepTheOtherElementsInOrder) {
    IntArray values;
    for (int v : {10, 20, 30}) values.Add(v);
    values.InsertAt(0, 5);
    values.InsertAt(2, 15);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{5, 10, 15, 20, 30}));
    // The position counts after the value is taken out: without 5 the list is 10, 15, 20, 30, and
    // index 3 lies just before 30.
    values.MoveValueTo(5, 3);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{10, 15, 20, 5, 30}));
    values.MoveValueTo(30, 0);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{30, 10, 15, 20, 5}));
    values.MoveValueTo(30, -1);  // beyond the last, as an unsigned number
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{10, 15, 20, 5, 30}));
    values.MoveValueTo(99, 0);  // not there: nothing
    values.RemoveValue(15);
    values.RemoveValue(99);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{10, 20, 5, 30}));
    // Leaves only 30, so the capacity can be compared before and after the last removal.
    for (int v : {10, 20, 5}) values.RemoveValue(v);
    EXPECT_NE(values.Capacity(), 0u);
    values.RemoveValue(30);
    EXPECT_EQ(values.Count(), 0u);
    EXPECT_EQ(values.Capacity(), 0u) << "the last removal frees the buffer";
}

TEST(GrowableArrayTest, SetCapacityIsExactAndSetSizeFillsAndDestroys) {
    MemoryMatchArray matches;
    matches.SetCapacity(5);
    EXPECT_EQ(matches.Capacity(), 5u);
    TBEMatch fill;
    fill.SetSourceText("FILL");
    matches.SetSize(3, fill);
    EXPECT_EQ(matches.Capacity(), 5u);
    EXPECT_EQ(matches[2].SourceText(), "FILL");
    // Shrinking and growing again must give a default element at index 1, where a "FILL" stood
    // before.
    matches.SetSize(1);
    matches.SetSize(2);
    EXPECT_EQ(matches[1].SourceText(), "") << "a removed element came back";
    matches.ResetCount();
    EXPECT_EQ(matches.Capacity(), 5u);
    matches.Clear();
    EXPECT_EQ(matches.Capacity(), 0u);
}

}  // namespace
}  // namespace pennaro
