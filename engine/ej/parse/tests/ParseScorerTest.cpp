// The rule, dictionary and capitalisation terms of the scorer.
#include "engine/ej/parse/ParseScorer.h"

#include <gtest/gtest.h>

#include "ParseFixture.h"
#include "engine/common/DictionaryWeights.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

DomainSet Domain(int d) {
    DomainSet set;
    set.Add(d);
    return set;
}

// The id is what links a dictionary to its place in the priority chain of WeightedOptions.
Dictionary_EX NumberedDictionary(std::int16_t id) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(id);
    return dictionary;
}

// Two user dictionaries, the system dictionary and a technical one, in that
// order: normalised priorities 0, 0.01, 1 and 2; the sentence's own
// dictionaries weigh 3.
TranslatorOptions WeightedOptions() {
    TranslatorOptions options;
    const std::uint16_t chain[] = {10001, 10002, 1, 100};
    options.dictionaryPriorities = MakeDictionaryWeights(chain);
    return options;
}

// The plain rows follow one pattern: -0.1 times the dictionary's priority for each word, plus
// 0.007 for each word after the first. Three words in the technical dictionary (priority 2) give 3
// * -0.2 + 2 * 0.007 = -0.586.
TEST(ParseScorerTest, DictionaryTermByDictionary) {
    ParseFixture f("rule NP -> N\n", WeightedOptions());
    // Load must come first: the scorer and two rows of the table use the sentence it creates.
    f.Load({"w"});
    ParseScorer scorer(*f.sentence, *f.grammar);
    struct Case {
        const char* name;
        Dictionary_EX dictionary;
        const char* headword;
        int weight;
        std::uint16_t lengthMinusOne;
        float expected;
    };
    // The sentence's own dictionaries carry a further -0.5 or -3.0 on top of priority 3. A
    // reading's weight counts in units of 2048, so 1024 adds 0.5. A dashed pair in the first user
    // dictionary gains 0.001, which is lost once another word follows: 3 * 0.007 = 0.021.
    const Case cases[] = {
        {"first user dictionary", NumberedDictionary(10001), "w", 0, 0, 0.0f},
        {"second user dictionary", NumberedDictionary(10002), "w", 0, 0, -0.001f},
        {"system dictionary", NumberedDictionary(1), "w", 0, 0, -0.1f},
        {"technical dictionary", NumberedDictionary(100), "w", 0, 0, -0.2f},
        {"proper nouns of the sentence", f.sentence->properNounDictionary, "w", 0, 0, -0.3f - 0.5f},
        {"special words of the sentence", f.sentence->specialDictionary, "w", 0, 0, -0.3f - 3.0f},
        {"a dictionary outside the chain", NumberedDictionary(50), "w", 0, 0, 0.0f},
        {"the reading's weight", NumberedDictionary(1), "w", 1024, 0, -0.1f + 0.5f},
        {"two words", NumberedDictionary(1), "w w", 0, 1, -0.2f + 0.007f},
        {"three words", NumberedDictionary(100), "w w w", 0, 2, -0.6f + 0.014f},
        {"a dashed pair in a user dictionary", NumberedDictionary(10001), "a - b", 0, 2, 0.001f + 0.014f},
        {"a dashed pair elsewhere", NumberedDictionary(1), "a - b", 0, 2, -0.3f + 0.014f},
        {"more after the dash", NumberedDictionary(10001), "a - b c", 0, 3, 0.021f},
    };
    for (const Case& c : cases) {
        // Added after Load, so the word is not in the chart; the scorer is handed it directly.
        const FinePOS_EX word = f.WordIn(c.dictionary, c.headword, "N");
        word.SetFinePOSWeight(c.weight);
        EXPECT_NEAR(scorer.DictpEntry(word, c.lengthMinusOne), c.expected, 1e-5f) << c.name;
        // The chart item's score is the weighted entry part (no capitals here).
        EXPECT_NEAR(scorer.LexicalItemScore(word, c.lengthMinusOne, 0), 0.18f * c.expected, 1e-5f) << c.name;
    }
}

// The user dictionary has priority 0 and adds nothing, so the first expected value comes from the
// translation's weight alone: -2048 / 2048 = -1.
TEST(ParseScorerTest, DictionaryTermOfANodeAddsTheTranslation) {
    ParseFixture f("rule NP -> N\n", WeightedOptions());
    f.Load({"w"});
    const Dictionary_EX user = NumberedDictionary(10001);
    const FinePOS_EX word = f.WordIn(user, "w", "N");
    const Paraphrase_EX translation = word.GetParaphrases().Current();
    translation.SetParaphraseWeight(-2048);
    ScoreKey key;
    key.flags = kNodeLexical;
    key.hasChoice = true;
    // The key is filled once. The domains set further down must show through these handles, since
    // the key is not rebuilt.
    key.choice = {word, translation};
    ParseScorer scorer(*f.sentence, *f.grammar);
    EXPECT_NEAR(scorer.Dictp(key), -1.0f, 1e-5f);

    // Topic domains count only once some domain is active.
    translation.SetParaphraseDomains(Domain(5));
    word.SetDomainCounts({{5, 1}});
    EXPECT_NEAR(scorer.Dictp(key), -1.0f, 1e-5f);
    // With domain 5 active, the translation's domains and the word's domain counts both match it,
    // and the score rises by 0.32 twice, from -1 to -0.36.
    f.sentence->domains.Carry(5);
    EXPECT_NEAR(scorer.Dictp(key), -1.0f + 0.32f + 0.32f, 1e-5f);
    // Domain 1 in the first-domain mode.
    f.sentence->domains = DomainCounts();
    // The fresh counts have dropped domain 5, and nothing is carried here: the mode alone makes
    // domain 1 count, at 0.33 twice, giving -0.34. The scorer was built earlier, so it has to read
    // the sentence's domains at each call.
    f.sentence->domains.mode = DomainCounts::kFirstDomainMode;
    translation.SetParaphraseDomains(Domain(1));
    word.SetDomainCounts({{1, 1}});
    EXPECT_NEAR(scorer.Dictp(key), -1.0f + 0.33f + 0.33f, 1e-5f);
}

// Checks a capitalised and a lower-case headword under the same cell bits. The two rows without
// 0x01 score 0 for both. Adding 0x08 to 0x01 turns the result round: 0x01 alone costs the
// lower-case headword 5, while 0x01 with 0x08 costs the capitalised one 40.
TEST(ParseScorerTest, Capitalisation) {
    struct Case {
        std::uint16_t bits;
        float upper;  // the headword begins with a capital
        float lower;
    };
    const Case cases[] = {
        {0x00, 0.0f, 0.0f},  // no capital in the text
        {0x08, 0.0f, 0.0f},
        {0x01 | 0x02 | 0x04 | 0x08, 0.0f, -10.0f},
        {0x01 | 0x02 | 0x04, 0.0f, -10.0f},
        {0x01 | 0x02 | 0x08, -8.0f, 0.0f},
        {0x01 | 0x02, 0.0f, -10.0f},
        {0x01 | 0x04 | 0x08, 0.0f, -1.5f},
        {0x01 | 0x04, 0.0f, 0.0f},
        {0x01 | 0x08, -40.0f, 0.0f},
        {0x01, 0.0f, -5.0f},
    };
    for (const Case& c : cases) {
        ParseFixture f("rule NP -> N\n");
        const FinePOS_EX upper = f.Word("Smith", "N");
        const FinePOS_EX lower = f.Word("smith", "N");
        f.Load({"Smith", "went"});
        // Set after Load, which would otherwise replace the chart and lose the bits.
        f.Cell(0, 0).flags = c.bits;
        ParseScorer scorer(*f.sentence, *f.grammar);
        EXPECT_EQ(scorer.Caps(upper, 0, 0), c.upper) << c.bits;
        EXPECT_EQ(scorer.Caps(lower, 0, 0), c.lower) << c.bits;
        // Only one-word spans have the term.
        EXPECT_EQ(scorer.Caps(lower, 1, 1), 0.0f) << c.bits;
    }
}

// Each mother has a single rule, so RowOf can find it by category. The VP rule names override 48,
// which holds the paren-at-end score 1.0, and the ADJP rule names 49, which holds the dialog score
// -0.5; the rule's own score stands when no override applies.
const char* const kScoredGrammar =
    "override paren_at_end 48 1.0\n"
    "override dialog 49 -0.5\n"
    "rule NP -> N | score -1.5\n"
    "rule CAPSEQ -> N | score 0.5\n"
    "rule VP -> VT01 | override 48 | score -2\n"
    "rule ADJP -> ADJ | override 49 | score -3\n";

// Searches from row 1 and returns the first rule with this mother. If there is none, the failure
// is recorded but the test goes on with row 0.
std::uint16_t RowOf(const GrammarTables& grammar, int mother) {
    for (std::size_t row = 1; row < grammar.RuleRowCount(); ++row)
        if (grammar.Rule(std::uint16_t(row)).mother == mother) return std::uint16_t(row);
    ADD_FAILURE() << mother;
    return 0;
}

// Each penalty flag takes off 5, and they add up: -1.5 - 5 - 5 = -11.5. CAPSEQ gains 2 over its
// rule's 0.5. Lexical and pseudo nodes, and those with no usable item, score 0 even though a real
// row is passed.
TEST(ParseScorerTest, RuleTerm) {
    struct Case {
        const char* name;
        const char* mother;
        std::uint16_t flags;
        bool dialog;
        bool parenAtEnd;
        float expected;
    };
    const Case cases[] = {
        {"the rule's score", "NP", 0, false, false, -1.5f},
        {"capital sequences", "CAPSEQ", 0, false, false, 2.5f},
        {"penalised", "NP", kNodePenalised, false, false, -6.5f},
        {"in a penalised cell", "NP", kNodePenalisedCell, false, false, -6.5f},
        {"both penalties", "NP", kNodePenalised | kNodePenalisedCell, false, false, -11.5f},
        {"lexical", "NP", kNodeLexical, false, false, 0.0f},
        {"pseudo", "NP", kNodePseudo, false, false, 0.0f},
        {"no usable item", "NP", kNodeNoUsableItem, false, false, 0.0f},
        {"override off", "VP", 0, false, false, -2.0f},
        {"paren at end", "VP", 0, false, true, 1.0f},
        {"dialog without a dialog entry", "VP", 0, true, false, -2.0f},
        {"dialog", "ADJP", 0, true, false, -0.5f},
        // The later search replaces the earlier one, and finds nothing.
        {"dialog, then no paren-at-end entry", "ADJP", 0, true, true, -3.0f},
        {"paren at end after dialog", "VP", 0, true, true, 1.0f},
    };
    for (const Case& c : cases) {
        // The options are set before the fixture is built because it keeps its own copy, from
        // which Load creates the sentence.
        TranslatorOptions options;
        options.dialogScores = c.dialog;
        options.parenAtEndScores = c.parenAtEnd;
        ParseFixture f(kScoredGrammar, options);
        f.Load({"w"});
        ParseScorer scorer(*f.sentence, *f.grammar);
        ScoreKey key;
        key.category = Cat(c.mother);
        key.flags = c.flags;
        const std::uint16_t row = RowOf(*f.grammar, Cat(c.mother));
        EXPECT_NEAR(scorer.Rulep(key, row), c.expected, 1e-5f) << c.name;
        // RuleScore takes no node flags, so it can agree with Rulep only where none are set. For
        // CAPSEQ it gives 0.178 * 2.5 = 0.445.
        if (c.flags == 0) {
            EXPECT_NEAR(scorer.RuleScore(std::uint16_t(Cat(c.mother)), row), 0.178f * c.expected, 1e-5f)
                << c.name;
        }
    }
}

// Either missing part is enough for 0: a real category without a rule number, or a real row with
// category 0.
TEST(ParseScorerTest, ALeafHasNoRuleTerm) {
    ParseFixture f(kScoredGrammar);
    f.Load({"w"});
    ParseScorer scorer(*f.sentence, *f.grammar);
    ScoreKey key;
    key.category = Cat("NP");
    EXPECT_EQ(scorer.Rulep(key, kNoRuleNumber), 0.0f);
    EXPECT_EQ(scorer.RuleScore(0, RowOf(*f.grammar, Cat("NP"))), 0.0f);
}

TEST(ParseScorerTest, NodeScoreOfALexicalNode) {
    ParseFixture f("rule NP -> N\n", WeightedOptions());
    f.Load({"Smith"});
    // These bits give a capitalised headword the -40 seen in the Capitalisation table, so an
    // omitted term would show clearly in the sum.
    f.Cell(0, 0).flags = 0x01 | 0x08;
    const Dictionary_EX system = NumberedDictionary(1);
    const FinePOS_EX word = f.WordIn(system, "Smith", "N");
    ScoreKey key;
    key.category = Cat("N");
    key.flags = kNodeLexical | kNodeContent;
    key.hasChoice = true;
    key.choice = {word, word.GetParaphrases().Current()};
    ParseScorer scorer(*f.sentence, *f.grammar);
    EXPECT_NEAR(scorer.NodeScore(key, nullptr, nullptr, kNoRuleNumber), 0.18f * -0.1f + 0.034f * -40.0f, 1e-5f);
}

}  // namespace
}  // namespace pennaro
