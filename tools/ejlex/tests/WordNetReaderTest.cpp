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
