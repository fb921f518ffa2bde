// Phrases that would run into a hyphenated word from either side are
// penalised for the parser.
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

// One sentence, the phrases put into its dictionary, and the cells that must carry
// kPenalisedPhrases after the lookup.
struct BoundaryCase {
    const char* name;
    std::vector<std::string> words;   // "x|" "-|" "ray" make one hyphenated word
    std::vector<const char*> phrases;
    std::vector<Span> penalised;      // in chart order
};

TEST(BoundaryMarksTest, Table) {
    const BoundaryCase cases[] = {
        {"phrases around the word", {"a", "b", "x|", "-|", "ray", "c", "d"}, {"b x", "ray c"},
         {{0, 2}, {4, 6}}},
        {"single words around it", {"a", "x|", "-|", "ray", "d"}, {}, {{0, 1}, {3, 4}}},
        {"at the sentence start", {"x|", "-|", "ray", "d", "e"}, {}, {{2, 3}, {2, 4}}},
        {"two words in a row", {"x|", "-|", "ray", "y|", "-|", "ray"}, {},
         {{2, 3}, {1, 3}, {2, 4}, {0, 3}, {2, 5}}},
        // The phrase after the first word reaches the second one's start.
        {"a phrase into the next word", {"x|", "-|", "ray", "c", "y|", "-|", "ray"}, {"ray c y"},
         {}},
    };
    for (const BoundaryCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        for (const char* phrase : c.phrases) AddWord(dictionary, phrase);
        TestSentence sentence(c.words);
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            // A "-|" marks both neighbours as the ends of the chain, so it must not be the first
            // or last word of a case.
            if (c.words[k] == "-|") {
                sentence.token(k - 1).hyphenChainStart = 1;
                sentence.token(k + 1).hyphenChainEnd = 1;
            }
        }
        Chart chart;
        const LookupServices services = TestServices();
        LexicalLookup lookup(sentence.analysis(), chart, services);
        lookup.Run(dictionary);
        std::vector<Span> penalised;
        // The comparison depends on order: shorter cells come first, and cells of one length by
        // their start, as in {2, 3}, {1, 3}, {2, 4}.
        for (std::size_t i = 0; i < chart.CellCount(); ++i) {
            const ChartCell& cell = chart.CellAt(i);
            if (cell.flags & ChartCell::kPenalisedPhrases) penalised.emplace_back(cell.first, cell.last);
        }
        EXPECT_EQ(penalised, c.penalised) << c.name;
    }
}

}  // namespace
}  // namespace pennaro
