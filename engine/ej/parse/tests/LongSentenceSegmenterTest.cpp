// Long-sentence segmentation over fixture split tables: where islands and
// bracket regions fall, and the edge cases of the split search.
#include "engine/ej/parse/LongSentenceSegmenter.h"

#include <gtest/gtest.h>

#include <map>

#include "ParseFixture.h"

namespace pennaro {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

const char* const kTable =
    ":\t-\t0\t1\n"
    "except-before\t10\n"
    ";\t-\t0\t1\n"
    "zxjDASH\tnodash\t0\t1\n"
    "and he\tstart\t0\t1\n"
    ", which\t-\t0\t1\n";

// A sentence of n tokens "w" with the given texts at their positions.
struct Segmented {
    Segmented(int n, const std::map<int, std::string>& texts, const char* table = kTable,
              const std::vector<std::pair<std::string, std::string>>& dictionary = {})
        : f("rule S -> N\n"), patterns(ReadSplitPatterns(table, "fixture")) {
        for (const auto& [headword, category] : dictionary) f.Word(headword, category);
        std::vector<std::string> words(std::size_t(n), "w");
        for (const auto& [at, text] : texts) words[std::size_t(at)] = text;
        if (dictionary.empty()) {
            // No lookup: the chart's cells stay empty.
            f.sentence = std::make_unique<SentenceAnalysis>(TranslatorOptions());
            f.sentence->chart.Reset(words.size());
        } else {
            f.Load(words);
        }
        std::uint16_t offset = 0;
        for (const std::string& word : words) {
            AnalysisToken token;
            token.text = word;
            token.start = offset;
            token.end = std::uint16_t(offset + word.size());
            offset = std::uint16_t(token.end + 1);
            f.sentence->tokens.push_back(token);
        }
        segmenter = std::make_unique<LongSentenceSegmenter>(*f.sentence, patterns);
        segmenter->Run();
    }
    Ranges Islands() const { return segmenter->Islands(); }

    ParseFixture f;
    SplitPatternTable patterns;
    std::unique_ptr<LongSentenceSegmenter> segmenter;
};

TEST(LongSentenceSegmenterTest, IslandsOfTheSplitSearch) {
    struct Case {
        const char* name;
        int n;
        std::map<int, std::string> texts;
        Ranges islands;
    };
    const Case cases[] = {
        {"59 tokens are left whole", 59, {{20, ";"}, {30, "("}, {33, ")"}}, {}},
        {"a semicolon: the stretch before it, and the rest up to the last token", 60, {{20, ";"}},
         {{0, 19}, {21, 58}}},
        {"no connective, no island", 60, {}, {}},
        {"a rest of exactly 10 tokens is not split", 61, {{49, ";"}, {55, ";"}}, {{0, 48}, {50, 59}}},
        {"a rest of 11 tokens is", 61, {{48, ";"}, {55, ";"}}, {{0, 47}, {49, 54}, {56, 59}}},
        {"10 : 30 is a time, not a cut", 60, {{20, "10"}, {21, ":"}, {22, "30"}}, {}},
        {"w : 30 is cut", 60, {{20, "w"}, {21, ":"}, {22, "30"}}, {{0, 20}, {22, 58}}},
        {"a cut into a bracket region is passed over", 60, {{15, "("}, {20, ";"}, {25, ")"}, {30, ";"}},
         {{16, 24}, {0, 29}, {31, 58}}},
        {"a lone dash cuts", 60, {{30, "zxjDASH"}}, {{0, 29}, {31, 58}}},
        {"a dash pair is a region, and no dash cuts then", 60,
         {{10, "zxjDASH"}, {20, "zxjDASH"}, {30, "zxjDASH"}}, {{11, 19}}},
        {"a start-only pattern mid-sentence does not cut", 60, {{25, "and"}, {26, "he"}}, {}},
        {"a start-only pattern after an opening token does", 60, {{25, "["}, {26, "and"}, {27, "he"}},
         {{0, 25}, {27, 58}}},
    };
    for (const Case& c : cases) {
        Segmented s(c.n, c.texts);
        EXPECT_EQ(s.Islands(), c.islands) << c.name;
        for (const auto& [first, last] : s.Islands())
            EXPECT_TRUE(s.f.sentence->chart.Cell(std::size_t(first), std::size_t(last)).flags & ChartCell::kIsland)
                << c.name;
    }
}

TEST(LongSentenceSegmenterTest, BracketRegions) {
    // Around one token: nothing. Around two or more: a region and an island.
    Segmented one(60, {{10, "("}, {12, ")"}});
    EXPECT_TRUE(one.segmenter->Regions().empty());
    EXPECT_TRUE(one.Islands().empty());
    Segmented two(60, {{10, "("}, {13, ")"}});
    EXPECT_EQ(two.segmenter->Regions(), (Ranges{{10, 14}}));
    EXPECT_EQ(two.Islands(), (Ranges{{11, 12}}));
    // Kinds must agree; quotes end before a closing period-or-zero.
    Segmented mixed(60, {{10, "("}, {14, "]"}, {20, "zxjOPENQ"}, {24, "zxjPRDor0"}, {25, "zxjCLOSEQ"}});
    EXPECT_EQ(mixed.segmenter->Regions(), (Ranges{{20, 25}}));
    EXPECT_EQ(mixed.Islands(), (Ranges{{21, 23}}));
    EXPECT_FALSE(mixed.segmenter->DashPair());
}

TEST(LongSentenceSegmenterTest, IslandsDoNotCrossMarkedCells) {
    Segmented s(60, {});
    ChartCell& segment = s.f.sentence->chart.Cell(5, 12);
    segment.flags |= ChartCell::kPosSegment;
    EXPECT_FALSE(s.segmenter->MarkIsland(10, 20));  // crosses 5 .. 12
    EXPECT_TRUE(s.segmenter->MarkIsland(12, 20));   // shares only an end token
    EXPECT_TRUE(s.segmenter->MarkIsland(0, 20));    // contains it
    s.f.sentence->chart.Cell(30, 40).flags |= LongSentenceSegmenter::kKeptWhole;
    EXPECT_FALSE(s.segmenter->MarkIsland(30, 40));
}

TEST(LongSentenceSegmenterTest, RepeatedConnectivesEnd) {
    // 1,000 tokens of "w w w w w ; ..." and of ", which": every range the
    // search recurses into is shorter than the one it came from.
    std::map<int, std::string> texts;
    for (int i = 5; i < 1000; i += 6) texts[i] = ";";
    Segmented s(1000, texts);
    EXPECT_EQ(s.Islands().size(), 166u);
    EXPECT_EQ(s.Islands().front(), (std::pair<int, int>{0, 4}));
    std::map<int, std::string> dense;
    for (int i = 0; i < 1000; i += 2) dense[i] = ";";
    Segmented d(1000, dense);
    EXPECT_FALSE(d.Islands().empty());
}

TEST(LongSentenceSegmenterTest, NounTest) {
    // "NN ;" splits at the semicolon after a noun sense: codes 8 and 33, or
    // 22 for a capitalised word, whose headword holds no space.
    const char* table = "NN ;\t-\t1\t0\n";
    const std::vector<std::pair<std::string, std::string>> dictionary = {
        {"it", "PRN"}, {"the", "ART"}, {"dog", "N"}, {"Smith", "N"}, {"run", "VT01"}};
    const struct {
        const char* word;
        bool splits;
    } rows[] = {{"it", true}, {"the", true}, {"dog", false}, {"Smith", true}, {"run", false}, {"nothing", false}};
    for (const auto& row : rows) {
        Segmented s(60, {{20, row.word}, {21, ";"}}, table, dictionary);
        EXPECT_EQ(!s.Islands().empty(), row.splits) << row.word;
    }
}

}  // namespace
}  // namespace pennaro
