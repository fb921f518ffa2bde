/*
 * Checks the search for keys in a dictionary held in memory. CompiledKeyIndex gives the first key
 * that is not below a word, and CompiledLookupCache must find the same place while reusing that of
 * an earlier word, or give no answer. KeyFixture writes the keys, which a test must list in sorted
 * order, and keeps the bytes that the index reads through the view.
 */
#include "engine/ej/compiled/CompiledKeyIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/compiled/tests/CompiledFixture.h"

namespace pennaro {
namespace {

using testing::FixtureDictionary;
using testing::WriteFixtureDictionary;

// A view over an in-memory fixture with the given keys (all leading to one
// entry).
struct KeyFixture {
    explicit KeyFixture(const std::vector<std::string>& keys) {
        FixtureDictionary d;
        d.entries.push_back({"x", {}});
        for (const auto& key : keys) d.keys.emplace_back(key, 0);
        bytes = WriteFixtureDictionary(d);
        // The view points into bytes, so the fixture must stay in place while an index uses it.
        view = CompiledView(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        header = ReadCompiledHeader(view.Data(), CompiledLayoutOf(d.version));
    }
    std::string bytes;
    CompiledView view;
    CompiledHeader header;
};

TEST(CompiledKeyIndexTest, CapitalsFoldSoEqualKeysAreFoundTogether) {
    // Folding makes the first two keys equal, so either may come first; the search must land on
    // the first of them both times.
    for (auto keys : {std::vector<std::string>{"ABC", "abc", "abd"},
                      std::vector<std::string>{"abc", "ABC", "abd"}}) {
        KeyFixture f(keys);
        CompiledKeyIndex index(f.view, f.header);
        EXPECT_EQ(index.LowerBound("aBc", 3), 0u);
        EXPECT_TRUE(index.Equals(0, "aBc", 3));
        EXPECT_TRUE(index.Equals(1, "aBc", 3));
        EXPECT_FALSE(index.Equals(2, "aBc", 3));
        EXPECT_EQ(index.LowerBound("ab", 2), 0u);
        for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(index.Agrees(i, "ab", 2));
    }
}

TEST(CompiledKeyIndexTest, ShorterKeyThatAgreesIsBelowTheWord) {
    KeyFixture f({"tak", "take", "take off", "taken", "zz"});
    CompiledKeyIndex index(f.view, f.header);
    EXPECT_EQ(index.LowerBound("take", 4), 1u);
    EXPECT_EQ(index.LowerBound("taken", 5), 3u);
    // "takeo" lies between "taken" at 3 and "zz", so the answer is 4 although no key matches.
    EXPECT_EQ(index.LowerBound("takeo", 5), 4u);
    EXPECT_FALSE(index.Equals(2, "take", 4));
    EXPECT_EQ(index.LowerBound("zzz", 3), 5u);
    EXPECT_EQ(index.LowerBound("", 0), 0u);
}

TEST(CompiledKeyIndexTest, DoubleByteTrailIsNotFolded) {
    // 0x83 0x41 and 0x83 0x61 are two different characters.
    KeyFixture f({"\x83\x41", "\x83\x61"});
    CompiledKeyIndex index(f.view, f.header);
    // Folding the second byte would make both keys equal and give 0 here.
    EXPECT_EQ(index.LowerBound("\x83\x61", 2), 1u);
    EXPECT_FALSE(index.Equals(0, "\x83\x61", 2));
}

TEST(CompiledKeyIndexTest, CacheGivesTheBinarySearchAnswerForGrowingWords) {
    const std::vector<std::string> keys = {"a", "abc", "abcd", "abcd e", "abcde", "abcdef", "abd", "b"};
    KeyFixture f(keys);
    CompiledKeyIndex index(f.view, f.header);
    CompiledLookupCache cache;
    // One cache serves the words in turn, so their order matters: "abcde" extends "abcd", while
    // "ab" after "abcdefg" goes back and must not start from the old place.
    for (std::string word : {"abcd", "abcde", "abcdef", "abcdefg", "ab", "abcd ", "abcd e", "b"}) {
        auto start = cache.Start(index, word.c_str(), word.size());
        ASSERT_TRUE(start.has_value()) << word;
        EXPECT_EQ(*start, index.LowerBound(word.c_str(), word.size())) << word;
    }
}

TEST(CompiledKeyIndexTest, ScanOffTheEndLeavesTheCache) {
    KeyFixture f({"abcd", "abcde"});
    CompiledKeyIndex index(f.view, f.header);
    CompiledLookupCache cache;
    ASSERT_EQ(cache.Start(index, "abcd", 4), 0u);
    // "abcdz" extends the cached "abcd" but lies above both keys, so the scan ends with no answer
    // instead of the key count.
    EXPECT_FALSE(cache.Start(index, "abcdz", 5).has_value());
    // The cache still holds "abcd" at 0, so "abcde" is scanned from there.
    EXPECT_EQ(cache.Start(index, "abcde", 5), 1u);
    // A word that does not extend the last one is searched afresh, even past
    // the end.
    EXPECT_EQ(cache.Start(index, "zz", 2), 2u);
    EXPECT_EQ(cache.Start(index, "abc", 3), 0u);
}

}  // namespace
}  // namespace pennaro
