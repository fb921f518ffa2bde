/*
 * Checks how a span of tokens is turned into a dictionary key and how the case of the headword
 * found is marked on the tokens. Both parts run tables of cases over tokens from PlainTokens,
 * where the spacing after each word decides how the key is joined. The size test between them
 * fixes when BuildLookupKey gives no key at all.
 */
#include "engine/ej/lookup/LookupKey.h"

#include <gtest/gtest.h>

#include "TestSentence.h"

namespace pennaro {
namespace {

struct KeyCase {
    std::vector<std::string> words;  // "|": no space after
    std::size_t first;
    std::size_t last;
    bool spaceCommas;
    const char* key;
    // True when the builder itself put a space after a comma: "well," touching "then" sets it,
    // while the same key from words already spaced apart does not.
    bool commaSpaced;
};

TEST(LookupKeyTest, Keys) {
    const KeyCase cases[] = {
        {{"well,|", "then"}, 0, 1, true, "well, then", true},
        {{"well,|", "then"}, 0, 1, false, "well,then", false},
        {{"well,", "then"}, 0, 1, true, "well, then", false},
        {{"Mr|", "."}, 0, 1, true, "Mr.", false},
        {{"Mr|", "zxjPRDor0"}, 0, 1, true, "Mr.", false},
        {{"zxjPRDor0"}, 0, 0, true, "zxjPRDor0", false},
        // Marker texts are set off by spaces on both sides.
        {{"a|", "zxjCOLON_NOSPACE|", "b"}, 0, 2, true, "a zxjCOLON_NOSPACE b", false},
        {{"look", "up", "it"}, 0, 1, true, "look up", false},
        {{"look", "up", "it"}, 1, 2, true, "up it", false},
        // The last comma of the span is not spaced.
        {{"a", "b,|"}, 0, 1, true, "a b,", false},
    };
    for (const KeyCase& c : cases) {
        const auto tokens = PlainTokens(c.words);
        const auto key = BuildLookupKey(tokens, c.first, c.last, c.spaceCommas);
        // A missing key ends the whole test here, because the next lines dereference it; later
        // rows are then not run.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->text, c.key);
        EXPECT_EQ(key->commaSpaced, c.commaSpaced) << c.key;
    }
}

TEST(LookupKeyTest, KeysStopAtTheHeadwordLimit) {
    std::vector<std::string> words(100, "abcdefghi");  // 10 bytes with its space
    const auto tokens = PlainTokens(words);
    // 25 words and 24 spaces: 249 bytes; 26 words: 259.
    ASSERT_TRUE(BuildLookupKey(tokens, 0, 24, true).has_value());
    EXPECT_EQ(BuildLookupKey(tokens, 0, 24, true)->text.size(), 249u);
    EXPECT_FALSE(BuildLookupKey(tokens, 0, 25, true).has_value());
    // A span far past the limit, 999 bytes here, is refused as well.
    EXPECT_FALSE(BuildLookupKey(tokens, 0, 99, true).has_value());

    // One token beyond the limit on its own is never a key.
    const auto huge = PlainTokens({std::string(5000, 'x')});
    EXPECT_FALSE(BuildLookupKey(huge, 0, 0, true).has_value());
    const auto exact = PlainTokens({std::string(255, 'x')});
    // 255 bytes is the longest key accepted in this test; the shortest one refused is the 259
    // bytes above.
    EXPECT_TRUE(BuildLookupKey(exact, 0, 0, true).has_value());
}

struct CaseMarkCase {
    std::vector<std::string> words;
    const char* headword;
    const char* key;
    // One value for each token; the loop below indexes this list by token number, so it must not
    // be shorter than words.
    std::vector<std::uint8_t> flags;
};

// The flags tell the case of the headword, not of the sentence: "Apple" found as "apple" gets S,
// and "apple" found as "Apple" gets C.
TEST(LookupKeyTest, HeadwordCaseMarks) {
    constexpr std::uint8_t C = AnalysisToken::kMatchedCapital;
    constexpr std::uint8_t S = AnalysisToken::kMatchedSmall;
    const CaseMarkCase cases[] = {
        {{"Apple"}, "apple", "Apple", {S}},
        {{"apple"}, "Apple", "apple", {C}},
        {{"New", "York"}, "New York", "New York", {C, C}},
        {{"new", "york"}, "New york", "new york", {C, S}},
        {{"Mr|", "zxjPRDor0"}, "Mr.", "Mr.", {C, 0}},
        {{"U.S.|", "army"}, "U.S. Army", "U.S. army", {C, C}},
        // A headword from a rewriting layer: word by word.
        {{"Ran", "away"}, "run away", "Ran away", {S, S}},
        {{"Ran|", "-|", "off", "x"}, "Run-off X", "Ran-off x", {C | S, S, 0, C}},
    };
    for (const CaseMarkCase& c : cases) {
        auto tokens = PlainTokens(c.words);
        // The last token is inclusive, so a case needs at least one word or size() - 1 would wrap
        // around.
        MarkHeadwordCase(tokens, 0, tokens.size() - 1, c.headword, c.key);
        for (std::size_t k = 0; k < tokens.size(); ++k)
            EXPECT_EQ(tokens[k].flags, c.flags[k]) << c.headword << " token " << k;
    }
}

}  // namespace
}  // namespace pennaro
