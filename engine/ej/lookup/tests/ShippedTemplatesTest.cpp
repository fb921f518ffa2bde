// Lookup with the shipped word templates and unknown-word guesser.
#include <gtest/gtest.h>

#include "LookupFixtures.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "TestSentence.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/MorphologyServices.h"
#include "engine/ej/lookup/PosSegments.h"

namespace pennaro {
namespace {

using Strings = std::vector<std::string>;

// Keeps the order of the items in the cell, so the comparisons below also check that YEAR comes
// before DECINUMBER.
Strings Categories(const Chart& chart, std::size_t first, std::size_t last) {
    Strings categories;
    for (const LexicalItem& item : chart.Cell(first, last).items)
        categories.push_back(chart.ChoiceOf(item).GetCategoryCode());
    return categories;
}

// Only the five ordinary words are in the dictionary, so the entries for capitals, numbers and the
// name must come from the special-token rules.
TEST(ShippedTemplatesTest, SpecialTokensGetTheirCategories) {
    const LookupServices services = MakeLookupServices(testing::ShippedTables().morphology);
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    for (const char* word : {"and", "met", "in", "on", "the"}) AddWord(dictionary, word);
    TestSentence sentence(
        {"IBM", "and", "NASA", "met", "in", "1999", "on", "the", "21st", "in", "New", "York"});
    // TestSentence sets no capital flags and finds no spans, so both are supplied by hand.
    sentence.token(0).flags |= AnalysisToken::kAllCapitals;
    sentence.token(2).flags |= AnalysisToken::kAllCapitals;
    // The span names its first and last token, both included: 10 is "New" and 11 is "York". Its
    // entry therefore lands in cell (10, 11), apart from the guesses for the single words.
    sentence.analysis().spans.push_back({TokenSpan::kCapitalSequence, "{New York}", 10, 11});
    Chart chart;
    LexicalLookup lookup(sentence.analysis(), chart, services);
    lookup.Run(dictionary);

    EXPECT_EQ(Categories(chart, 0, 0), Strings{"ALLCAPWORD"});
    EXPECT_EQ(Categories(chart, 2, 2), Strings{"ALLCAPWORD"});
    EXPECT_EQ(Categories(chart, 5, 5), (Strings{"YEAR", "DECINUMBER"}));
    EXPECT_EQ(Categories(chart, 8, 8), Strings{"ORDNUM"});
    EXPECT_EQ(Categories(chart, 10, 11), Strings{"CAPSEQ"});
    // Capitalised unknown words get guesses, proper nouns among them.
    EXPECT_FALSE(chart.Cell(10, 10).items.empty());

    const FinePOS_EX ibm = chart.ChoiceOf(chart.Cell(0, 0).items.at(0));
    // Entries made for special tokens belong to the sentence's special dictionary and not to the
    // one passed to Run.
    EXPECT_EQ(ibm.GetEntry().GetDictionary().GetDictionaryId(),
              SentenceAnalysis::kSpecialDictionaryId);
    EXPECT_NE(ibm.GetParaphrases().Current().GetTargetText().find("{IBM}"), std::string::npos);
}

TEST(ShippedTemplatesTest, UnknownWordsAreGuessed) {
    const LookupServices services = MakeLookupServices(testing::ShippedTables().morphology);
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    AddWord(dictionary, "the");
    TestSentence sentence({"the", "glorbing", "snarfs"});
    Chart chart;
    LexicalLookup lookup(sentence.analysis(), chart, services);
    // The expected 2 equals the number of words that the dictionary lacks.
    EXPECT_EQ(lookup.Run(dictionary), 2);
    EXPECT_FALSE(chart.Cell(1, 1).items.empty());
    EXPECT_FALSE(chart.Cell(2, 2).items.empty());
}

TEST(ShippedTemplatesTest, SegmentEntriesHaveTheirCategories) {
    const LookupServices services = MakeLookupServices(testing::ShippedTables().morphology);
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    TestSentence sentence({"a", "b", "c"});
    Chart chart;
    // Run is not called here, so the chart must be sized for the three tokens before a cell is
    // used.
    chart.Reset(3);
    LexicalLookup lookup(sentence.analysis(), chart, services);
    const std::uint16_t types[] = {kLiteralSegmentType, 2, 3, 4, 5, 6, 65, 66, 67, 68, 69, 129};
    for (std::uint16_t type : types) {
        ChartCell& cell = chart.Cell(1, 1);
        // All types share one cell, and entries left from the previous type would upset the count
        // below.
        cell.segmentEntries.clear();
        lookup.SetSegment(sentence.analysis().specialDictionary, 1, 1, type);
        const auto& labels = SegmentLabels(type);
        // Must stop the test on a mismatch, because the loop indexes segmentEntries by label
        // position.
        ASSERT_EQ(cell.segmentEntries.size(), labels.size()) << type;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            std::string expected(labels[i]);
            // Cuts the seven characters of the suffix, so X_SETPOS leaves the category code X.
            // Each label has to end in that suffix for the comparison to mean anything.
            expected.resize(expected.size() - std::string_view("_SETPOS").size());
            EXPECT_EQ(cell.segmentEntries[i].GetCategoryCode(), expected) << type;
            EXPECT_TRUE(SegmentAllowsCategory(type, cell.segmentEntries[i].GetPOS())) << labels[i];
        }
    }
}

}  // namespace
}  // namespace pennaro
