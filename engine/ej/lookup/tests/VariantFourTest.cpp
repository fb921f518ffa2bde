// Single-best mode: a variant-4 word takes its stretch unless a cell that
// crosses it holds a variant-4 word too or is a part-of-speech segment.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {
namespace {

using Span = std::pair<int, int>;

// The cells in `reduced` are those flagged kReducedToVariantFour, in chart order; an empty list
// means that no cell may carry the flag.
struct VariantFourCase {
    const char* name;
    std::vector<std::pair<const char*, int>> words;  // headword, variant code
    std::vector<PosSpan> posSpans;
    std::vector<Span> reduced;
};

// Each case goes through the whole of Run. Two stretches cross as soon as they share a token and
// neither contains the other: "a b" on 0..1 and "b c" on 1..2 meet in token 1 and block each
// other, while "b c" inside "a b c d" gives way to the longer word.
TEST(VariantFourTest, ReductionTable) {
    // Tokens: a 0..1, b 2..3, c 4..5, d 6..7.
    const VariantFourCase cases[] = {
        {"alone", {{"b c d", 4}}, {}, {{1, 3}}},
        {"crossing variant-4 words block each other", {{"b c d", 4}, {"a b", 4}}, {}, {}},
        {"crossing plain word", {{"b c d", 4}, {"a b", 0}}, {}, {{1, 3}}},
        {"sharing the last token is crossing", {{"a b", 4}, {"b c", 4}}, {}, {}},
        {"inside a longer one", {{"a b c d", 4}, {"b c", 4}}, {}, {{0, 3}}},
        {"crossing segment", {{"b c d", 4}}, {PosSpan{65, 0, 0, 3}}, {}},
        {"segment beside", {{"b c d", 4}}, {PosSpan{65, 0, 0, 1}}, {{1, 3}}},
        // A segment empties the cells around it first.
        {"segment inside", {{"b c d", 4}}, {PosSpan{65, 0, 2, 5}}, {}},
        {"disjoint", {{"a b", 4}, {"c d", 4}}, {}, {{0, 1}, {2, 3}}},
        {"variant 1 is not variant 4", {{"b c d", 1}}, {}, {}},
    };
    for (const VariantFourCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        for (const char* word : {"a", "b", "c", "d"}) AddWord(dictionary, word);
        for (const auto& [headword, variant] : c.words) {
            AddWord(dictionary, headword, 22, variant);
            // The second reading, with variant 0, gives every listed headword something to lose.
            // Without it the check for a single remaining item would pass even if the reduction
            // removed nothing.
            AddWord(dictionary, headword, 10, 0);
        }
        TestSentence sentence({"a", "b", "c", "d"});
        // The flag and the segments must be in the analysis before Run, which is where the
        // reduction happens.
        sentence.analysis().flags |= SentenceAnalysis::kSingleBest;
        sentence.analysis().posSpans = c.posSpans;
        Chart chart;
        const LookupServices services = TestServices();
        LexicalLookup lookup(sentence.analysis(), chart, services);
        lookup.Run(dictionary);

        std::vector<Span> reduced;
        for (std::size_t i = 0; i < chart.CellCount(); ++i) {
            const ChartCell& cell = chart.CellAt(i);
            if (!(cell.flags & ChartCell::kReducedToVariantFour)) continue;
            reduced.emplace_back(cell.first, cell.last);
            // Only the variant-4 reading stays, and nothing inside is left.
            ASSERT_EQ(cell.items.size(), 1u) << c.name;
            // The ASSERT before this leaves the test when the cell is empty, so items[0] exists
            // here.
            EXPECT_EQ(chart.ChoiceOf(cell.items[0]).GetVariantCode(), 4) << c.name;
            // For a reduced 1..3 this visits 1..1, 1..2, 2..2, 2..3 and 3..3, passing over the
            // reduced cell itself.
            for (std::size_t f = cell.first; f <= cell.last; ++f) {
                for (std::size_t l = f; l <= cell.last; ++l) {
                    if (f == cell.first && l == cell.last) continue;
                    EXPECT_TRUE(chart.Cell(f, l).items.empty()) << c.name << " " << f << ".." << l;
                }
            }
        }
        EXPECT_EQ(reduced, c.reduced) << c.name;
    }
}

}  // namespace
}  // namespace pennaro
