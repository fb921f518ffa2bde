// Long sentences of the project's own corpus through the engine's chain
// with the bundled data: where the islands fall, and how the parse goes with
// segmentation and without it.
#include <gtest/gtest.h>

#include <fstream>

#include "SentencesThroughChain.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/CoreData.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

const CoreData& Bundled() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    return data;
}

std::vector<std::string> Corpus() {
    std::ifstream file(PENNARO_LONG_SENTENCES);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

using Kind = SentenceOutcome::Kind;

struct Outcome {
    testing::ChainSentence translation;
    // Islands as inclusive token ranges, by first token.
    std::vector<std::pair<int, int>> islands;
    bool fallback = false;
    int tokens = 0;
    // Derivations the parser entered for the sentence.
    std::int32_t edges = 0;
};

Outcome Translate(const std::string& line, bool segment) {
    testing::SentencesThroughChain translator(Bundled());
    translator.Options().segmentLongSentences = segment ? 1 : 0;
    Outcome outcome;
    translator.SetRankedHook([&](SentenceAnalysis& analysis) {
        const Chart& chart = analysis.chart;
        outcome.tokens = int(chart.TokenCount());
        for (std::size_t first = 0; first < chart.TokenCount(); ++first)
            for (std::size_t last = first + 1; last < chart.TokenCount(); ++last)
                if (chart.Cell(first, last).flags & ChartCell::kIsland) outcome.islands.emplace_back(int(first), int(last));
        outcome.edges = analysis.edgeCount;
        outcome.fallback = analysis.fallbackRoots || (analysis.flags & SentenceAnalysis::kFallbackUsed);
    });
    const std::u16string wide = ConvertCp932ToWideString(line.c_str());
    const auto sentences = translator.Translate(wide);
    EXPECT_EQ(sentences.size(), 1u) << line;
    if (!sentences.empty()) outcome.translation = sentences[0];
    return outcome;
}

// Translated, whether or not through the fallback.
bool Translated(const Outcome& o) {
    return o.translation.outcome.kind == Kind::Translated || o.translation.outcome.kind == Kind::Fallback;
}

// Islands per corpus line: each clause between the connectives, and the
// inside of each bracket or quote pair.
const std::vector<std::vector<std::pair<int, int>>> kIslands = {
    {{0, 6}, {8, 15}, {17, 27}, {29, 36}, {39, 50}, {52, 60}, {63, 74}},
    {{0, 10}, {12, 19}, {21, 28}, {31, 41}, {43, 52}, {54, 61}, {64, 71}},
    {{0, 16}, {10, 15}, {18, 25}, {27, 34}, {37, 47}, {49, 57}, {59, 66}, {69, 75}},
    {{0, 9}, {4, 8}, {11, 18}, {20, 28}, {30, 37}, {40, 49}, {51, 61}, {63, 68}, {71, 79}},
    {{0, 6}, {8, 15}, {17, 27}, {30, 39}, {41, 48}, {50, 57}, {59, 66}, {69, 74}},
    {{0, 7}, {9, 16}, {18, 25}, {28, 37}, {39, 45}, {47, 54}, {56, 63}, {66, 73}},
    {{0, 6}, {8, 22}, {17, 21}, {24, 34}, {37, 49}, {51, 59}, {61, 68}, {71, 78}},
    {{0, 5}, {7, 14}, {16, 23}, {25, 32}, {35, 41}, {43, 51}, {53, 61}, {63, 69}, {72, 77}},
    {{0, 8}, {10, 17}, {19, 25}, {28, 36}, {38, 49}, {51, 60}, {62, 69}, {72, 79}},
    {{0, 7}, {9, 16}, {18, 32}, {25, 31}, {35, 45}, {47, 55}, {57, 64}, {66, 73}, {76, 82}},
};

TEST(LongSentencesTest, IslandsFallBetweenTheConnectives) {
    const std::vector<std::string> corpus = Corpus();
    ASSERT_EQ(corpus.size(), kIslands.size());
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const Outcome on = Translate(corpus[i], true);
        const Outcome off = Translate(corpus[i], false);
        EXPECT_GE(on.tokens, 60) << i;
        EXPECT_EQ(on.islands, kIslands[i]) << "line " << i + 1;
        // Without segmentation the sentence is parsed whole.
        EXPECT_TRUE(off.islands.empty()) << i;
        EXPECT_TRUE(Translated(on)) << i;
        EXPECT_TRUE(Translated(off)) << i;
        // Segmented, every clause is parsed and the islands join into one
        // sentence: no fallback, and far less work than the whole-sentence
        // parse, whose cells may combine across every clause boundary.
        EXPECT_FALSE(on.fallback) << "line " << i + 1;
        EXPECT_GT(on.edges, 0) << i;
        EXPECT_LT(on.edges * 3, off.edges * 2) << "line " << i + 1 << ": " << on.edges << " vs " << off.edges;
    }
}

TEST(LongSentencesTest, OverlongSentencesAreRefused) {
    std::string line;
    for (int i = 0; i < 121; ++i) line += i % 10 == 9 ? ", " : "word ";
    line += ".";
    const Outcome o = Translate(line, true);
    EXPECT_EQ(o.translation.outcome.kind, Kind::Refused);
    EXPECT_EQ(o.translation.outcome.refusal, Refusal::TooManyWords);
}

}  // namespace
}  // namespace pennaro
