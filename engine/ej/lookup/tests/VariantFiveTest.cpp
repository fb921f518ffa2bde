// Variant-5 words claim their stretch: the cells that contain, cross or lie
// inside the chosen one are emptied.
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

// The words of a case come on top of the five one-letter words, which go into the light dictionary
// with no variant code given.
struct Word {
    const char* headword;
    int variant;
    bool heavy;  // from the dictionary the sentence prefers
};

// Chart order runs by length and then by first token, as in 0..0, 4..4, 0..1, 3..4, 1..3. A new
// case must list its cells that way, since the vectors are compared element by element.
struct VariantFiveCase {
    const char* name;
    std::vector<Word> words;
    std::vector<Span> filled;  // cells left with items, in chart order
};

TEST(VariantFiveTest, SelectionTable) {
    const VariantFiveCase cases[] = {
        {"one word claims its stretch",
         {{"b c d", 5, false}, {"a b", 0, false}, {"a b c", 0, false}, {"c d e", 0, false},
          {"d e", 0, false}, {"a b c d e", 0, false}},
         // "a b" and "d e" share only an end token with it: they do not cross it.
         {{0, 0}, {4, 4}, {0, 1}, {3, 4}, {1, 3}}},
        {"the preferred of two crossing words",
         {{"a b c", 5, true}, {"b c d", 5, false}},
         {{3, 3}, {4, 4}, {0, 2}}},
        {"the preferred one starting later",
         {{"a b c", 5, false}, {"b c d", 5, true}},
         {{0, 0}, {4, 4}, {1, 3}}},
        {"the longer of equals from one start",
         {{"b c", 5, false}, {"b c d", 5, false}},
         {{0, 0}, {4, 4}, {1, 3}}},
        {"two words sharing a token both stay",
         {{"a b", 5, false}, {"b c", 5, false}},
         {{2, 2}, {3, 3}, {4, 4}, {0, 1}, {1, 2}}},
    };
    for (const VariantFiveCase& c : cases) {
        Dictionary_EX light = MakeTemporaryDictionary();
        light.SetDictionaryId(1);
        Dictionary_EX heavy = MakeTemporaryDictionary();
        heavy.SetDictionaryId(2);
        for (const char* word : {"a", "b", "c", "d", "e"}) AddWord(light, word);
        for (const Word& word : c.words)
            AddWord(word.heavy ? heavy : light, word.headword, 22, word.variant);

        TestSentence sentence({"a", "b", "c", "d", "e"});
        SentenceAnalysis& analysis = sentence.analysis();
        // Dictionary 2 outweighs dictionary 1 by 2.5 to 1.0. The two cases about a preferred word
        // depend on this: 0..2 beats 1..3 when "a b c" is heavy and loses to it when "b c d" is.
        analysis.dictionaryPriorities = DictionaryWeights();
        analysis.dictionaryPriorities.SetWeight(1, 1.0);
        analysis.dictionaryPriorities.SetWeight(2, 2.5);
        analysis.dictionaryPriorities.Normalise();
        Chart chart;
        const LookupServices services = TestServices();
        LexicalLookup lookup(analysis, chart, services);
        // The chart needs its five-token size before the first Add.
        chart.Reset(5);
        for (const Dictionary_EX& dictionary : {light, heavy}) {
            for (std::size_t f = 0; f < 5; ++f) {
                for (std::size_t l = f; l < 5; ++l) {
                    std::string key;
                    // The key joins the tokens with single spaces, the way the headwords are
                    // written: f = 1 and l = 3 give "b c d", which is then added with length 3.
                    for (std::size_t k = f; k <= l; ++k) key += (k > f ? " " : "") + analysis.tokens[k].text;
                    for (auto it = dictionary.Lookup(key); !it.AtEnd(); it.Advance())
                        for (auto fp = it.Current().GetFinePOSes(); !fp.AtEnd(); fp.Advance())
                            lookup.Add(fp.Current(), f, l - f + 1, false);
                }
            }
        }
        lookup.ChooseRepresentatives();
        lookup.SelectVariantFive();

        std::vector<Span> filled;
        for (std::size_t i = 0; i < chart.CellCount(); ++i) {
            const ChartCell& cell = chart.CellAt(i);
            if (cell.HasItems()) filled.emplace_back(cell.first, cell.last);
        }
        EXPECT_EQ(filled, c.filled) << c.name;
    }
}

}  // namespace
}  // namespace pennaro
