/*
 * Checks stretches of a sentence that are bound to a part of speech, from the type code to the
 * chart. The first two tests take the code alone: which labels it yields and which categories it
 * lets in. The others fill a dictionary, look a sentence up and read the cells flagged
 * kPosSegment, with segments that come from a direct SetSegment call, from character spans in the
 * analysis, or from literal markers among the words. They also check which cells lose their items
 * because they reach over a segment's border.
 */
#include "engine/ej/lookup/PosSegments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {
namespace {

using Strings = std::vector<std::string>;
using Span = std::pair<int, int>;

Strings SegmentLabelsOf(const ChartCell& cell) {
    Strings labels;
    for (const FinePOS_EX& entry : cell.segmentEntries) labels.push_back(LabelOf(entry));
    return labels;
}

// Goes by the flag and not by the entries, so a segment that got no entries is listed too. The
// order is that of the chart's cells, and the comparisons in the tests depend on it.
std::vector<Span> Segments(const Chart& chart) {
    std::vector<Span> segments;
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        const ChartCell& cell = chart.CellAt(c);
        if (cell.flags & ChartCell::kPosSegment) segments.emplace_back(cell.first, cell.last);
    }
    return segments;
}

// The order of the labels counts in the comparison. The bit 0x8000 adds no label of its own:
// 0x8000 | 69 still yields ADVP_SETPOS, while 0x8000 alone yields nothing, just as 0 does.
TEST(PosSegmentsTest, LabelsByKind) {
    const struct {
        std::uint16_t type;
        std::vector<std::string_view> labels;
    } rows[] = {
        {1, {"N_SETPOS"}},
        {kLiteralSegmentType, {"N_SETPOS"}},
        {2, {"VI01_SETPOS", "VT01_SETPOS"}},
        {3, {"ADJ_SETPOS"}},
        {4, {"ADV_SETPOS"}},
        {5, {"AUX_SETPOS"}},
        {6, {"CONJ_SETPOS"}},
        {65, {"NP_SETPOS"}},
        {66, {"VP_SETPOS"}},
        {67, {"PP_SETPOS"}},
        {68, {"ADJP_SETPOS"}},
        {0x8000 | 69, {"ADVP_SETPOS"}},
        {129, {"NP_SETPOS", "VP_SETPOS", "ADJP_SETPOS"}},
        {0, {}},
        {0x8000, {}},
        {7, {}},
        {64, {}},
        {130, {}},
    };
    for (const auto& row : rows) EXPECT_EQ(SegmentLabels(row.type), row.labels) << row.type;
}

// A type can let in more than the category its label names: 65 takes N besides NP. The reverse
// does not hold, as 1 takes N and PRN but refuses NP.
TEST(PosSegmentsTest, AllowedCategories) {
    const struct {
        std::uint16_t type;
        const char* category;
        bool allowed;
    } rows[] = {
        {1, "N", true},       {1, "PRN", true},      {1, "NP", false},     {kLiteralSegmentType, "N", true},
        {kLiteralSegmentType, "VT01", false},        {2, "VT01", true},    {2, "N", false},
        {3, "ADJ", true},     {4, "ADV", true},      {4, "ADJ", false},    {5, "BE", true},
        {6, "NCOMP", true},   {65, "NP", true},      {65, "N", true},      {65, "VP", false},
        {66, "VP", true},     {67, "PP", true},      {67, "PREP", false},  {68, "ADJP", true},
        {69, "ADVP", true},   {129, "N", true},      {129, "VP", true},    {0, "N", false},
        {0x8000, "N", false}, {130, "N", false},
    };
    for (const auto& row : rows) {
        const int category = CategoryCodeOfName(row.category);
        // Without this check, a name that has no code could pass unnoticed in the rows that expect
        // a refusal.
        ASSERT_GE(category, 0) << row.category;
        EXPECT_EQ(SegmentAllowsCategory(row.type, category), row.allowed)
            << row.type << " " << row.category;
    }
    // For the mixed type 129 the category number itself sets a bound: 14998 is still let in, 14999
    // and 15000 are not.
    EXPECT_TRUE(SegmentAllowsCategory(129, 14998));
    EXPECT_FALSE(SegmentAllowsCategory(129, 14999));
    EXPECT_FALSE(SegmentAllowsCategory(129, 15000));
}

class PosSegmentsLookupTest : public ::testing::Test {
protected:
    PosSegmentsLookupTest() : dictionary_(MakeTemporaryDictionary()), services_(TestServices()) {}

    // The lookup object lasts for this call only; the results stay in chart_, which the tests read
    // afterwards.
    void Run(TestSentence& sentence) {
        LexicalLookup lookup(sentence.analysis(), chart_, services_);
        lookup.Run(dictionary_);
    }

    Dictionary_EX dictionary_;
    LookupServices services_;
    Chart chart_;
};

TEST_F(PosSegmentsLookupTest, SetSegmentEmptiesWhatReachesOverItsBorder) {
    const Strings words = {"a", "b", "c", "d", "e"};
    TestSentence sentence(words);
    // This test goes around Run and calls Add and SetSegment itself, so it has to size the chart
    // first.
    chart_.Reset(words.size());
    LexicalLookup lookup(sentence.analysis(), chart_, services_);
    // Each span gets an item, 5 + 4 + 3 + 2 + 1 = 15 in all, so a cell found empty later was
    // emptied by SetSegment. Add takes a start and a length: the span 2..4 goes in as 2 and 3.
    for (std::size_t f = 0; f < words.size(); ++f)
        for (std::size_t l = f; l < words.size(); ++l) lookup.Add(AddWord(dictionary_, "w"), f, l - f + 1, false);
    lookup.SetSegment(dictionary_, 1, 2, 65);

    const ChartCell& segment = chart_.Cell(1, 2);
    EXPECT_EQ(segment.flags & ChartCell::kPosSegment, ChartCell::kPosSegment);
    EXPECT_EQ(segment.segmentType, 65);
    EXPECT_EQ(SegmentLabelsOf(segment), Strings{"NP_SETPOS"});
    // Stops the test before the element accesses below, which do not check the index.
    ASSERT_EQ(segment.segmentEntries.size(), 1u);
    EXPECT_EQ(segment.segmentEntries[0].GetEntry().GetHeadword(), "SETPOS_DEF");
    EXPECT_EQ(segment.segmentEntries[0].GetParaphrases().Current().GetTargetText(), "");
    EXPECT_FALSE(segment.items.empty());

    // CellAt goes from short spans to long ones, and by first token within one length; the
    // expected list is written in that order.
    std::vector<Span> emptied;
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        const ChartCell& cell = chart_.CellAt(c);
        if (cell.items.empty()) emptied.emplace_back(cell.first, cell.last);
    }
    // The cells that contain it. Crossing cells would go too, but a cell
    // that shares only an end token with a two-token segment does not cross
    // it; the cells inside and beside it keep their items.
    const std::vector<Span> expected = {{0, 2}, {1, 3}, {0, 3}, {1, 4}, {0, 4}};
    EXPECT_EQ(emptied, expected);
}

TEST_F(PosSegmentsLookupTest, UserSpansBecomeSegments) {
    for (const char* word : {"the", "old", "man", "boats"}) AddWord(dictionary_, word);
    // Without these two entries the cells 1..2 and 2..3 would be empty from the start, and the
    // checks at the end would prove nothing.
    AddWord(dictionary_, "old man");
    AddWord(dictionary_, "man the");
    TestSentence sentence({"the", "old", "man", "the", "boats"});
    // the 0..3, old 4..7, man 8..11, the 12..15, boats 16..21
    SentenceAnalysis& analysis = sentence.analysis();
    // Positions are character offsets, and the end lies just past the last letter: "man" fills 8
    // to 10 and ends at 11.
    ASSERT_EQ(analysis.MergePosSpan({2, 0, 8, 11}).result, 0);       // man: verb
    ASSERT_EQ(analysis.MergePosSpan({65, 0, 12, 21}).result, 0);     // the boats: noun phrase
    // Both spans go straight into posSpans and not through MergePosSpan, so it is the lookup that
    // has to pass over them. The second starts where "boats" starts and ends where the "the"
    // before it ends.
    analysis.posSpans.push_back({1, 0, 5, 11});   // begins inside a token: no cell
    analysis.posSpans.push_back({1, 0, 16, 15});  // ends before it begins: no cell
    Run(sentence);

    EXPECT_EQ(Segments(chart_), (std::vector<Span>{{2, 2}, {3, 4}}));
    EXPECT_EQ(SegmentLabelsOf(chart_.Cell(2, 2)), (Strings{"VI01_SETPOS", "VT01_SETPOS"}));
    EXPECT_EQ(chart_.Cell(2, 2).segmentType, 2);
    EXPECT_EQ(SegmentLabelsOf(chart_.Cell(3, 4)), Strings{"NP_SETPOS"});
    EXPECT_EQ(chart_.Cell(2, 2).segmentEntries.at(0).GetEntry().GetDictionary().GetDictionaryId(),
              SentenceAnalysis::kSpecialDictionaryId);
    // "old man" and "man the" reached over the verb's border.
    EXPECT_TRUE(chart_.Cell(1, 2).items.empty());
    EXPECT_TRUE(chart_.Cell(2, 3).items.empty());
    EXPECT_FALSE(chart_.Cell(2, 2).items.empty());
}

TEST_F(PosSegmentsLookupTest, UserBitAloneMakesASegmentWithoutEntries) {
    AddWord(dictionary_, "word");
    TestSentence sentence({"word", "word"});
    // The first two numbers end up as the low and high byte of segmentType: 0 and 0x80 give
    // 0x8000, a type without labels and so without entries.
    sentence.analysis().posSpans.push_back({0, 0x80, 0, 4});
    Run(sentence);
    EXPECT_EQ(Segments(chart_), (std::vector<Span>{{0, 0}}));
    EXPECT_EQ(chart_.Cell(0, 0).segmentType, 0x8000);
    EXPECT_TRUE(chart_.Cell(0, 0).segmentEntries.empty());
}

TEST_F(PosSegmentsLookupTest, EmptySpanBetweenTouchingWordsNamesNoCell) {
    AddWord(dictionary_, "x");
    AddWord(dictionary_, "y");
    TestSentence sentence({"x|", "y"});  // x 0..1, y 1..2
    // Offset 1 is both the end of x and the start of y. Matched to tokens, the span would begin at
    // token 1 and end at token 0.
    ASSERT_EQ(sentence.analysis().MergePosSpan({1, 0, 1, 1}).result, 0);
    // The span was accepted and stored, so the missing segment below is due to the lookup and not
    // to the merge.
    ASSERT_EQ(sentence.analysis().posSpans.size(), 1u);
    Run(sentence);
    EXPECT_TRUE(Segments(chart_).empty());
    EXPECT_FALSE(chart_.Cell(0, 0).items.empty());
}

// The expected spans leave the markers out: with zxjSL at token 1 and zxjEL at token 4, the
// segment is 2..3. Nothing between the markers, or a marker without its partner, gives no segment.
struct LiteralCase {
    Strings words;
    std::vector<Span> segments;
};

TEST_F(PosSegmentsLookupTest, LiteralStretchesBecomeNounSegments) {
    const int start = CategoryCodeOfName("STARTLITERAL");
    const int end = CategoryCodeOfName("ENDLITERAL");
    AddWord(dictionary_, "zxjSL", start);
    AddWord(dictionary_, "zxjEL", end);
    for (const char* word : {"x", "y", "z"}) AddWord(dictionary_, word);
    const LiteralCase cases[] = {
        {{"x", "zxjSL", "y", "z", "zxjEL", "x"}, {{2, 3}}},
        {{"zxjSL", "y", "zxjEL", "zxjSL", "z", "zxjEL"}, {{1, 1}, {4, 4}}},
        {{"zxjSL", "zxjEL", "y"}, {}},
        {{"zxjSL", "y", "z"}, {}},
        {{"y", "zxjEL", "z"}, {}},
        // The later start literal opens the stretch.
        {{"zxjSL", "x", "zxjSL", "y", "zxjEL"}, {{3, 3}}},
    };
    for (const LiteralCase& c : cases) {
        // The cases share chart_ and dictionary_, so each one also requires that Run leaves no
        // segment of the case before it in the chart.
        TestSentence sentence(c.words);
        Run(sentence);
        EXPECT_EQ(Segments(chart_), c.segments) << c.words.size() << " " << c.words[1];
        for (auto [f, l] : c.segments) {
            const ChartCell& cell = chart_.Cell(f, l);
            EXPECT_EQ(cell.segmentType, kLiteralSegmentType);
            EXPECT_EQ(SegmentLabelsOf(cell), Strings{"N_SETPOS"});
            // The checks before this one do not stop the test, so at() matters: on a cell without
            // entries it throws instead of reading past the end.
            EXPECT_EQ(cell.segmentEntries.at(0).GetEntry().GetDictionary().GetDictionaryId(),
                      SentenceAnalysis::kSpecialDictionaryId);
        }
    }
}

}  // namespace
}  // namespace pennaro
