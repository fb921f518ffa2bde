#include "tools/ejlex/WordNetReader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/ejlex/tests/ImportFixture.h"

namespace pennaro {
namespace {

TEST(WordNetReader, LexicographerFilesFramesAndExceptions) {
    WordNet wn = testing::FixtureWordNet();
    const WordNetLemma* person = wn.Find(WordNetPos::Noun, "Person");
    ASSERT_TRUE(person);
    EXPECT_EQ(person->lexFiles, (std::vector<int>{18}));
    const WordNetLemma* open = wn.Find(WordNetPos::Verb, "open");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->frames, (std::set<int>{1, 8}));
    // Frame 8 of the synset is given for its second word only.
    EXPECT_EQ(wn.Find(WordNetPos::Verb, "go")->frames, (std::set<int>{1}));
    EXPECT_EQ(wn.Find(WordNetPos::Verb, "travel"), nullptr);  // not in the index
    EXPECT_EQ(wn.Find(WordNetPos::Noun, "open"), nullptr);
    EXPECT_EQ(wn.Part(WordNetPos::Verb).exceptions.size(), 3u);
}

// Damaged lines of a data file (a word count or frame word that is no hex
// number, a pointer count far beyond the line) are skipped; the good lines
// around them still count.
TEST(WordNetReader, DamagedDataLinesAreSkipped) {
    WordNet wn;
    std::istringstream index("read v 1 0 1 0 00000001\nopen v 1 0 1 0 00000002\n");
    wn.ReadIndex(WordNetPos::Verb, index);
    std::istringstream data(
        "00000009 31 v zz read 0 000 | no count\n"
        "00000008 31 v 01 read 0 2000000000 | pointers beyond the line\n"
        "00000001 31 v 01 read 0 000 01 + 08 xq | bad frame word\n"
        "00000002 29 v 01 open 0 000 01 + 01 00 | good\n");
    wn.ReadData(WordNetPos::Verb, data);
    wn.Finish();
    EXPECT_EQ(wn.Find(WordNetPos::Verb, "open")->frames, (std::set<int>{1}));
    EXPECT_EQ(wn.Find(WordNetPos::Verb, "open")->lexFiles, (std::vector<int>{29}));
    EXPECT_TRUE(wn.Find(WordNetPos::Verb, "read")->frames.empty());
}

// A verb's derivational pointers name the nouns it is nominalised as; a
// person (the evaluator) is no nominalisation, nor is a pointer to another
// part of speech, to a word beyond the synset or one whose numbers are no hex.
TEST(WordNetReader, NominalisationsFollowTheVerbsDerivationalPointers) {
    WordNet wn;
    std::istringstream nouns(
        "00000100 04 n 02 evaluation 0 rating 0 000 | the act\n"
        "00000200 18 n 01 evaluator 0 000 | one who evaluates\n"
        "00000300 04 n 01 judgment 0 000 | the act\n");
    wn.ReadData(WordNetPos::Noun, nouns);
    std::istringstream verbs(
        "00000010 31 v 02 evaluate 0 judge 0 006 + 00000100 n 0101 + 00000200 n 0101 "
        "+ 00000100 n 0202 ! 00000300 n 0101 + 00000300 n 0301 + 00000300 n 02zz 00 | gloss\n"
        "00000020 31 v 01 rate 0 001 + 00000100 n 0102 00 | gloss\n");
    wn.ReadData(WordNetPos::Verb, verbs);
    wn.Finish();
    EXPECT_EQ(wn.VerbsNominalisedAs("evaluation"), (std::set<std::string>{"evaluate"}));
    EXPECT_EQ(wn.VerbsNominalisedAs("Rating"), (std::set<std::string>{"judge", "rate"}));
    EXPECT_TRUE(wn.VerbsNominalisedAs("evaluator").empty());
    EXPECT_TRUE(wn.VerbsNominalisedAs("judgment").empty());
    EXPECT_TRUE(wn.VerbsNominalisedAs("unknown").empty());
}

TEST(WordNetReader, SenseCountsAddUpByPartOfSpeech) {
    WordNet wn;
    std::istringstream counts(
        "book%1:10:00:: 1 43\n"
        "book%1:06:00:: 2 16\n"
        "book%2:41:00:: 1 5\n"
        "fast%3:00:01:: 1 7\n"
        "fast%5:00:00:quick:00 2 3\n"
        "Fast%4:02:00:: 1 9\n"
        "broken line\n"
        "fly%9:00:00:: 1 4\n");
    wn.ReadSenseCounts(counts);
    EXPECT_EQ(wn.Frequency(WordNetPos::Noun, "book"), 59);
    EXPECT_EQ(wn.Frequency(WordNetPos::Verb, "Book"), 5);
    EXPECT_EQ(wn.Frequency(WordNetPos::Adjective, "fast"), 10);  // satellites count too
    EXPECT_EQ(wn.Frequency(WordNetPos::Adverb, "fast"), 9);
    EXPECT_EQ(wn.Frequency(WordNetPos::Noun, "fly"), 0);
    EXPECT_EQ(wn.Frequency(WordNetPos::Verb, "fly"), 0);
}

TEST(WordNetReader, FramesWithAnObjectAreTransitive) {
    EXPECT_TRUE(IsTransitiveFrame(8));
    EXPECT_TRUE(IsTransitiveFrame(26));
    EXPECT_FALSE(IsTransitiveFrame(1));
    EXPECT_FALSE(IsTransitiveFrame(22));
}

TEST(WordNetReader, UsageExamplesAreTheQuotedTexts) {
    std::istringstream data(
        "  1 header \"not this\"\n"
        "00000001 18 n 01 x 0 000 | gloss; \"first one\"; \"second one\"\n"
        "00000002 18 n 01 y 0 000 | no example\n");
    EXPECT_EQ(ReadUsageExamples(data), (std::vector<std::string>{"first one", "second one"}));
}

}  // namespace
}  // namespace pennaro
