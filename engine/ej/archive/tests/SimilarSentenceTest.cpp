/*
 * Checks the word-by-word comparison of a sentence with a stored source, which gives a score and
 * the places of the matched words, or nothing when the two are too unlike or too long. The score
 * is the square of the matched words over the product of both word counts, as a percentage rounded
 * down. CompareSentences returns the result, while IsSimilar reports it to a MemoryLookupContext.
 */
#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <vector>

#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/SimilarSentence.h"

namespace pennaro {
namespace {

// Numbers the words so that no two in one text are equal: Words(3, "W") is W0 W1 W2.
std::string Words(size_t count, const std::string& stem, size_t from = 0) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i ? " " : "") + stem + std::to_string(from + i);
    return text;
}

// Records every request; the refusal tests expect none.
class RecordingMemory : public std::pmr::memory_resource {
public:
    size_t requests = 0;
    size_t bytes = 0;

private:
    void* do_allocate(size_t size, size_t alignment) override {
        ++requests;
        bytes += size;
        return std::pmr::new_delete_resource()->allocate(size, alignment);
    }
    void do_deallocate(void* p, size_t size, size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(p, size, alignment);
    }
    // Memory may go back only through the object that gave it, so equality is identity.
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

struct SimilarCase {
    const char* name;
    std::string sentence;
    std::string source;
    uint32_t threshold;
    bool similar;
    int32_t score;  // when similar
};

// A score equal to the threshold passes. For 2 words against 4 the best possible is 4 / 8, or 50,
// so 60 is out of reach. The threshold 0x10064 keeps 0x64, which is 100.
TEST(SimilarSentenceTest, TableOfComparisons) {
    const SimilarCase cases[] = {
        {"identical", "THE PRICE IS HIGH.", "THE PRICE IS HIGH.", 100, true, 100},
        {"threshold 0 takes any word", "APPLES", "ORANGES AND PEARS", 0, true, 0},
        {"threshold 0 still needs a word", "...", "ORANGES", 0, false, 0},
        {"2 words never at 60 against 4", "THE PRICE", "THE PRICE IS HIGH", 60, false, 0},
        {"2 words against 4 pass at 50", "THE PRICE", "THE PRICE IS HIGH", 50, true, 50},
        // 3 of 4 words shared: 9 / 16 = 56 %.
        {"score below the threshold", "THE PRICE IS LOW", "THE PRICE IS HIGH", 60, false, 0},
        {"score at the threshold", "THE PRICE IS LOW", "THE PRICE IS HIGH", 56, true, 56},
        {"punctuation separates words", "A,B.C", "A B C", 100, true, 100},
        {"only the low 16 bits count", "A B", "A B", 0x10064, true, 100},
        // 0x95 0x5C is one double-byte character whose trail byte is a
        // backslash: split there, the sentence would have two words.
        {"a trail byte is no separator", "X\x95\x5CY", "X\x95\x5CY", 100, true, 100},
    };
    for (const SimilarCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CompareSentences(c.sentence, c.source, c.threshold);
        ASSERT_EQ(result.has_value(), c.similar);
        if (c.similar) {
            EXPECT_EQ(result->score, c.score);
        }
    }
}

TEST(SimilarSentenceTest, SpansAreTheMatchedSentenceWordsInOrder) {
    const std::string sentence = "THE OLD PRICE, IS HIGH";
    const auto result = CompareSentences(sentence, "THE PRICE IS VERY HIGH", 0);
    ASSERT_TRUE(result);
    // OLD has no partner and is left out, and the comma at offset 13 belongs to no span.
    const MatchSpans expected = {{0, 3}, {8, 13}, {15, 17}, {18, 22}};
    EXPECT_EQ(result->spans, expected);
    // 4 of 5 words on each side: 16 / 25.
    EXPECT_EQ(result->score, 64);
}

TEST(SimilarSentenceTest, IsSimilarReportsSpansAndScoreToTheContext) {
    MemoryLookupContext context;
    // One shared word of four scores only 6, and the refusal must leave the context empty for the
    // next call on it.
    EXPECT_FALSE(IsSimilar("A B C D", "A X Y Z", 60, context));
    EXPECT_TRUE(context.Spans().Empty());
    ASSERT_TRUE(IsSimilar("A B C D", "A B C Z", 50, context));
    ASSERT_EQ(context.Spans().Count(), 1u);
    EXPECT_EQ(context.Scores()[0], 56);
    EXPECT_EQ(context.Spans()[0], (MatchSpans{{0, 1}, {2, 3}, {4, 5}}));
}

// 280 shared words: a table of 8-bit cells would count 280 mod 256 = 24.
TEST(SimilarSentenceTest, LongSentencesCountMoreThan255MatchedWords) {
    // 280 * 280 / (300 * 300) is 87 %, above the threshold of 80; a count wrapped to 24 would
    // score 0 and be refused.
    const std::string sentence = Words(280, "W") + " " + Words(20, "X");
    const std::string source = Words(280, "W") + " " + Words(20, "Y");
    const auto result = CompareSentences(sentence, source, 80);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->score, static_cast<int32_t>(280.0 * 280.0 / (300.0 * 300.0) * 100.0));
    EXPECT_EQ(result->score, 87);
    EXPECT_EQ(result->spans.size(), 280u);
}

// Threshold 0 rules out a low score as the reason for the refusals. That memory saw no request
// shows the word limit is checked before the table is allocated.
TEST(SimilarSentenceTest, SentencesOfMoreThan2000WordsAreRefusedBeforeTheTable) {
    RecordingMemory memory;
    const std::string huge = Words(5000, "W");
    EXPECT_FALSE(CompareSentences(huge, huge, 0, &memory));
    EXPECT_FALSE(CompareSentences("W0 W1", huge, 0, &memory));
    EXPECT_FALSE(CompareSentences(huge, "W0 W1", 0, &memory));
    EXPECT_FALSE(CompareSentences(Words(2001, "W"), Words(2001, "W"), 0, &memory));
    EXPECT_EQ(memory.requests, 0u);
    // 2,000 words are compared, through the given allocator, within a few MB.
    ASSERT_TRUE(CompareSentences(Words(2000, "W"), Words(2000, "W"), 100, &memory));
    EXPECT_EQ(memory.requests, 1u);
    // Room for 2001 by 2001 cells of two bytes, about 8 MB.
    EXPECT_LE(memory.bytes, 2001u * 2001u * 2u);
}

TEST(SimilarSentenceTest, SpansPast16BitsAreNotReported) {
    const std::string longWord(70000, 'Q');
    // The long word would end at 70002, past the 65535 that 16 bits hold, so the whole result is
    // dropped although the span of A would fit.
    EXPECT_FALSE(CompareSentences("A " + longWord, "A " + longWord, 50));
    // A long unmatched tail is fine: the matched words fit.
    const auto result = CompareSentences("A B " + longWord, "A B C", 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->spans, (MatchSpans{{0, 1}, {2, 3}}));
}

}  // namespace
}  // namespace pennaro
