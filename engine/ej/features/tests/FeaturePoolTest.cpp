/*
 * Follows a feature pool through its byte arithmetic: where appended vectors land, when storage
 * grows and when the limit stops it. AppendFeatures returns the byte offset at which a vector was
 * stored, and At turns that offset back into a pointer. The first vector goes to offset 2, which
 * leaves 0 free to mean "no vector".
 */
#include <gtest/gtest.h>

#include "engine/ej/features/FeaturePool.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/features/tests/FixtureDesign.h"

namespace pennaro {
namespace {

TEST(FeaturePool, StartsAtTwoAndGrowsByWhatIsNeededPlus256) {
    auto table = fixture::Table();
    FeaturePool pool;
    EXPECT_EQ(pool.At(0), nullptr);
    FeatureBits verb = StringsToFeatures(*table, fixture::kVt01, {"S2G", "about", "with"});
    // One header word, two words for XVP and one for each atom make 5 words, or 10 bytes.
    ASSERT_EQ(verb.size(), 5u);
    EXPECT_EQ(AppendFeatures(pool, *table, nullptr), 0);
    EXPECT_EQ(pool.UsedBytes(), 0);
    EXPECT_EQ(AppendFeatures(pool, *table, verb.data()), 2);
    EXPECT_EQ(pool.UsedBytes(), 12);
    EXPECT_EQ(pool.CapacityBytes(), 2 + 10 + 256);
    EXPECT_EQ(AppendFeatures(pool, *table, verb.data()), 12);
    EXPECT_EQ(pool.CapacityBytes(), 2 + 10 + 256);  // still fits
    FeatureBits none{0};
    // A vector without groups is still stored, as its single zero header word, and so differs from
    // a null vector, which gets offset 0 and takes no space.
    EXPECT_EQ(AppendFeatures(pool, *table, none.data()), 22);
    ASSERT_NE(pool.At(12), nullptr);
    EXPECT_EQ(FeatureGroupToString(*table, pool.At(12), 1), "about");
    EXPECT_EQ(pool.At(22)[0], 0);

    while (pool.UsedBytes() + 10 <= pool.CapacityBytes()) AppendFeatures(pool, *table, verb.data());
    // The pool is now at 264 of 268 bytes, so another 10 do not fit. The next append must grow the
    // storage to 264 + 10 + 256 = 530, and vectors stored earlier must still be readable at their
    // old offsets.
    uint16_t used = pool.UsedBytes();
    uint16_t offset = AppendFeatures(pool, *table, verb.data());
    EXPECT_EQ(offset, used);
    EXPECT_EQ(pool.CapacityBytes(), used + 10 + 256);
    EXPECT_EQ(FeatureGroupToString(*table, pool.At(offset), 0), "S2G");
    EXPECT_EQ(FeatureGroupToString(*table, pool.At(2), 2), "with");
}

TEST(FeaturePool, ThrowsOnceMoreThan64999BytesAreUsed) {
    auto table = fixture::Table();
    FeaturePool pool;
    FeatureBits noun = StringsToFeatures(*table, fixture::kNoun, {"P", "4", {}});
    ASSERT_EQ(noun.size(), 3u);  // 6 bytes
    // 2 + 6 * 10833 = 65000: the append that reaches it still succeeds.
    for (int i = 0; i < 10833; ++i) AppendFeatures(pool, *table, noun.data());
    EXPECT_EQ(pool.UsedBytes(), 65000);
    // The limit is tested against the bytes already used, before anything is added. That is why
    // the append from 64994 to 65000 goes through and the one after it throws, leaving the pool as
    // it was.
    EXPECT_THROW(AppendFeatures(pool, *table, noun.data()), HitLimitException);
    EXPECT_EQ(pool.UsedBytes(), 65000);
    EXPECT_EQ(FeatureGroupToString(*table, pool.At(64994), 0).substr(0, 1), "P");

    FeaturePool below;
    for (int i = 0; i < 10832; ++i) AppendFeatures(below, *table, noun.data());
    EXPECT_EQ(below.UsedBytes(), 64994);
    EXPECT_NO_THROW(AppendFeatures(below, *table, noun.data()));

    pool.Clear();
    EXPECT_EQ(AppendFeatures(pool, *table, noun.data()), 2);
}

}  // namespace
}  // namespace pennaro
