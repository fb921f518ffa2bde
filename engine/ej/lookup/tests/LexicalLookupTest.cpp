/*
 * Runs the whole word lookup on small sentences and inspects the chart it fills. A recording
 * dictionary notes each key asked for, so tests can check the walk over the token spans as well as
 * the words found. Further tests cover made-up entries for special tokens, guesses for unknown
 * words, the filters that remove readings, hyphen and capital spans, and the choice of preferred
 * variants. The fixture's chart is refilled by each run, so results have to be read before the
 * next sentence is looked up.
 */
#include "engine/ej/lookup/LexicalLookup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/LookupKey.h"

namespace pennaro {
namespace {

using Strings = std::vector<std::string>;

// Words are added to dictionary_, while lookups go through dictionarySet_, the handle on the
// recorder around it. recorder_ is a plain pointer to that same recorder, kept to read its keys.
// Tests that pass a dictionary of their own to a lookup leave no keys there.
class LexicalLookupTest : public ::testing::Test {
protected:
    LexicalLookupTest() : dictionary_(MakeTemporaryDictionary()), services_(TestServices()) {
        recorder_ = new RecordingDictionaryRep(dictionary_);
        dictionarySet_ = Dictionary_EX(recorder_);
    }

    // Uses a new lookup for each sentence but the same chart, and returns the number of unknown
    // words.
    std::uint16_t Run(TestSentence& sentence) {
        LexicalLookup lookup(sentence.analysis(), chart_, services_);
        return lookup.Run(dictionarySet_);
    }

    Dictionary_EX dictionary_;
    RecordingDictionaryRep* recorder_;
    Dictionary_EX dictionarySet_;
    LookupServices services_;
    Chart chart_;
};

// The period is a token of its own, yet the title is found both for the two tokens together and
// for "Mr" alone.
TEST_F(LexicalLookupTest, TitleWithPeriodInMidSentence) {
    AddWord(dictionary_, "Mr.");
    TestSentence sentence({"Mr|", ".", "Smith", "came"});
    Run(sentence);
    EXPECT_EQ(ItemHeadwords(chart_, 0, 1), Strings{"Mr."});
    EXPECT_EQ(ItemHeadwords(chart_, 0, 0), Strings{"Mr."});
}

// Here the period ends the sentence, so the title must not take it in: cell 1..2 stays empty and
// only the one-token cell gets "Mr.".
TEST_F(LexicalLookupTest, TitleWithPeriodAtSentenceEnd) {
    AddWord(dictionary_, "Mr.");
    TestSentence sentence({"call", "Mr|", "."});
    Run(sentence);
    EXPECT_TRUE(chart_.Cell(1, 2).items.empty());
    EXPECT_EQ(ItemHeadwords(chart_, 1, 1), Strings{"Mr."});
}

// A comma with no space after it is tried with a space and then without one. When the text has the
// space, the form without it must not be asked for.
TEST_F(LexicalLookupTest, CommaSpacingAndItsSecondAttempt) {
    TestSentence joined({"well,|", "then"});
    Run(joined);
    // The in-memory dictionary always reports that longer headwords may exist.
    EXPECT_EQ(std::count(recorder_->keys.begin(), recorder_->keys.end(), "well, then"), 1);
    EXPECT_EQ(std::count(recorder_->keys.begin(), recorder_->keys.end(), "well,then"), 1);

    // The recorder keeps adding to its list, so the keys of the first sentence have to go before
    // the second is counted.
    recorder_->keys.clear();
    TestSentence spaced({"well,", "then"});
    Run(spaced);
    EXPECT_EQ(std::count(recorder_->keys.begin(), recorder_->keys.end(), "well, then"), 1);
    EXPECT_EQ(std::count(recorder_->keys.begin(), recorder_->keys.end(), "well,then"), 0);
}

// Four tokens have 4 + 3 + 2 + 1 = 10 spans. The expected order is by start token, and from each
// start by growing length.
TEST_F(LexicalLookupTest, EverySpanIsLookedUpOnce) {
    TestSentence sentence({"a", "b", "c", "d"});
    Run(sentence);
    const Strings expected = {"a", "a b", "a b c", "a b c d", "b", "b c", "b c d", "c", "c d", "d"};
    EXPECT_EQ(recorder_->keys, expected);
}

TEST_F(LexicalLookupTest, LongKeysNeverReachTheDictionary) {
    std::vector<std::string> words;
    for (int i = 0; i < 200; ++i) words.push_back("unknownword" + std::to_string(i));
    TestSentence sentence(words);
    Run(sentence);
    std::size_t longest = 0;
    for (const std::string& key : recorder_->keys) longest = std::max(longest, key.size());
    EXPECT_LE(longest, kMaxLookupKeyBytes);
    // A lower bound too, so the test does not pass for a walk that gives up after a few words.
    EXPECT_GT(longest, 200u);
    // The walk from each start stops at the limit instead of trying all
    // 20,100 spans.
    EXPECT_LT(recorder_->keys.size(), 200u * 25u);
}

// Past the sentence's lookup budget the walk narrows: every token is still
// looked up, but a longer span only when the dictionary said that the span
// one token shorter may begin a longer headword.
TEST_F(LexicalLookupTest, PastItsBudgetTheWalkNarrowsToSpansTheDictionaryMayHold) {
    AddWord(dictionary_, "a");
    AddWord(dictionary_, "c d e");
    // Makes the dictionary's answer about longer headwords depend on the key; an answer that is
    // always yes would not narrow the walk below.
    recorder_->longerOnlyByPrefix = true;
    TestSentence sentence({"a", "b", "c", "d", "e", "f"});
    EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    // Enough for the spans from "a" only: "a", "a b" .. "a b c d e f".
    limits.lookupBytes = 1 + 3 + 5 + 7 + 9 + 11;
    EffortBudget budget(limits);
    sentence.analysis().sharedBudget = &budget;
    Run(sentence);

    const Strings expected = {"a", "a b", "a b c", "a b c d", "a b c d e", "a b c d e f",
                              "b", "c", "c d", "c d e", "c d e f", "d", "e", "f"};
    EXPECT_EQ(recorder_->keys, expected);
    EXPECT_TRUE(budget.LookupNarrowed());
    // The lookups of the narrowed walk are not charged: the total stays at the limit and no
    // overrun is counted.
    EXPECT_EQ(budget.LookupBytes(), limits.lookupBytes);
    EXPECT_EQ(budget.Overruns(), 0u);
    EXPECT_EQ(ItemHeadwords(chart_, 2, 4), Strings{"c d e"});
    EXPECT_EQ(ItemHeadwords(chart_, 0, 0), Strings{"a"});
}

// Within the budget nothing narrows: the same sentence, every span once.
TEST_F(LexicalLookupTest, WithinItsBudgetEverySpanIsTried) {
    recorder_->longerOnlyByPrefix = true;
    TestSentence sentence({"a", "b", "c"});
    EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    // Exactly the 14 bytes of the six keys. Using up the limit to the last byte must not count as
    // narrowed when no further lookup follows.
    limits.lookupBytes = 1 + 3 + 5 + 1 + 3 + 1;
    EffortBudget budget(limits);
    sentence.analysis().sharedBudget = &budget;
    Run(sentence);
    EXPECT_EQ(recorder_->keys, (Strings{"a", "a b", "a b c", "b", "b c", "c"}));
    EXPECT_FALSE(budget.LookupNarrowed());
    EXPECT_EQ(budget.LookupBytes(), limits.lookupBytes);
}

// A dictionary that always says longer keys may exist (the in-memory one)
// cannot keep the narrowed walk going: it stops at its longest span.
TEST_F(LexicalLookupTest, TheNarrowedWalkHasALongestSpan) {
    std::vector<std::string> words(40, "x");
    TestSentence sentence(words);
    EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    // With nothing to spend, the walk is narrowed from its first token on.
    limits.lookupBytes = 0;
    EffortBudget budget(limits);
    sentence.analysis().sharedBudget = &budget;
    Run(sentence);
    std::size_t longest = 0;
    for (const std::string& key : recorder_->keys) longest = std::max(longest, key.size());
    // Sixteen tokens and their fifteen spaces.
    EXPECT_EQ(longest, 31u);
    EXPECT_TRUE(budget.LookupNarrowed());
    EXPECT_EQ(budget.LookupBytes(), 0u);
}

// A part-of-speech setting for the tokens first to last, and whether its text is expected to be
// found as a headword.
struct SettingCase {
    std::string text;
    std::int16_t first;
    std::int16_t last;
    bool found;
};

// The text of a setting is looked up as a headword and its word goes into the cell of the stated
// tokens. An unknown text, a range past the last token and a reversed range must each add nothing.
TEST_F(LexicalLookupTest, PartOfSpeechSettingLookups) {
    AddWord(dictionary_, "zxjCOLON_NOSPACE", 30);
    AddWord(dictionary_, "zxjNOUN_SEGMENT", 22);
    const SettingCase cases[] = {
        {"zxjCOLON_NOSPACE", 1, 1, true},
        {"zxjNOUN_SEGMENT", 0, 2, true},
        {"zxjUNKNOWN_SETTING", 1, 2, false},
        {"zxjNOUN_SEGMENT", 2, 7, false},   // beyond the sentence
        {"zxjNOUN_SEGMENT", 2, 1, false},   // reversed
    };
    for (const SettingCase& c : cases) {
        TestSentence sentence({"one", "two", "three"});
        sentence.analysis().posSettings.push_back({c.text, c.first, c.last});
        Run(sentence);
        // Counts over the whole chart, so a word that lands in a wrong cell is noticed too.
        std::size_t items = 0;
        for (std::size_t i = 0; i < chart_.CellCount(); ++i)
            for (const LexicalItem& item : chart_.CellAt(i).items)
                items += chart_.ChoiceOf(item).GetEntry().GetHeadword() == c.text;
        EXPECT_EQ(items, c.found ? 1u : 0u) << c.text;
        if (c.found) {
            EXPECT_EQ(ItemHeadwords(chart_, c.first, c.last), Strings{c.text});
        }
    }
}

// The feature strings of "look", where those after the first name its companions.
struct CompanionCase {
    std::vector<std::string> phrasalFeatures;
    bool namingItem;  // another word's first feature string names the particle
    bool kept;
};

// A word that names a companion stays only if another word's first feature string is that name.
// The text holding "up" is not enough, as the first case shows. Each name must be met: with "up"
// and "off" asked for and only "up" named, the word goes. An empty string between names does not
// end the check. Construction names and names with a capital ask for nothing.
TEST_F(LexicalLookupTest, CompanionFilter) {
    const CompanionCase cases[] = {
        {{"VT01", "up"}, false, false},
        {{"VT01", "up"}, true, true},
        {{"VT01", "to"}, false, true},        // a construction name
        {{"VT01", "thanks_to"}, false, true}, // a construction name
        {{"VT01", "Up"}, false, true},        // not a small letter
        {{"VT01"}, false, true},
        {{"VT01", "", "off"}, false, false},
        {{"VT01", "up", "off"}, true, false}, // "off" is named by no one
    };
    for (const CompanionCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        AddWord(dictionary, "look", 10, 0, c.phrasalFeatures);
        if (c.namingItem) AddWord(dictionary, "up", 40, 0, {"up"});
        TestSentence sentence({"look", "up"});
        LexicalLookup lookup(sentence.analysis(), chart_, services_);
        lookup.Run(dictionary);
        // A removed word leaves its token to the guesser.
        EXPECT_EQ(ItemLabels(chart_, 0, 0), Strings{c.kept ? "dictionary" : "guess"})
            << c.phrasalFeatures.size() << " " << c.phrasalFeatures.back() << " " << c.namingItem;
    }
}

// Each special token must get exactly the listed entries, in that order, from the expected
// dictionary of the sentence. "1999" is read as a year and a number, "2300" only as a number, and
// "-1999" becomes an identifier. Hour and minute entries follow the token's kind, so 10 gets both
// and 30 only the minute one.
TEST_F(LexicalLookupTest, SpecialTokensGetMadeUpEntries) {
    struct Case {
        TestToken token;
        std::uint8_t kind;
        Strings labels;
        const char* dictionary;
    };
    const std::uint8_t Seq = TokenType::NumberSequence;
    const Case cases[] = {
        {{"21st"}, 0, {"N_ORDNUM"}, "special"},
        {{"1999"}, 0, {"N_YEAR", "N_DECINUM"}, "special"},
        {{"2300"}, 0, {"N_DECINUM"}, "special"},
        {{"12-34", true, Seq}, 0, {"DECIHYPHENDECI"}, "special"},
        {{"10"}, AnalysisToken::kHourNumber | AnalysisToken::kTimeNumber,
         {"N_HOURNUM", "N_MINNUM"}, "special"},
        {{"30"}, AnalysisToken::kTimeNumber, {"N_MINNUM"}, "special"},
        {{"U.S."}, 0, {"INITIALSEQUENCE"}, "proper"},
        {{"www.example.com", true, TokenType::InternetName}, 0, {"N_INTERNET_ADDRESS"}, "special"},
        {{"(03)1234", true, TokenType::PhoneNumber}, 0, {"N_PHONENUM"}, "special"},
        {{"A4x"}, 0, {"N_IDENTIFIER"}, "special"},
        {{"-1999"}, 0, {"N_IDENTIFIER"}, "special"},
        {{"zorp"}, 0, {"guess"}, "special"},
    };
    AddWord(dictionary_, "see");
    AddWord(dictionary_, "now");
    for (const Case& c : cases) {
        // The token stands between two known words, so it is neither first nor last in the
        // sentence.
        TestSentence sentence(FromTokens{}, {{"see"}, c.token, {"now"}});
        sentence.token(1).kind = c.kind;
        const std::uint16_t unknown = Run(sentence);
        EXPECT_EQ(ItemLabels(chart_, 1, 1), c.labels) << c.token.text;
        // Only the guessed "zorp" counts as unknown; made-up entries do not.
        EXPECT_EQ(unknown, c.labels == Strings{"guess"} ? 1 : 0) << c.token.text;
        const Dictionary_EX& expected = std::string(c.dictionary) == "special"
                                            ? sentence.analysis().specialDictionary
                                            : sentence.analysis().properNounDictionary;
        for (const LexicalItem& item : chart_.Cell(1, 1).items)
            EXPECT_EQ(chart_.ChoiceOf(item).GetEntry().GetDictionary().GetDictionaryId(),
                      expected.GetDictionaryId())
                << c.token.text;
    }
}

// "U.S" without its last period passes as initials only when a "." token follows directly. With a
// space between them it must not.
TEST_F(LexicalLookupTest, InitialSequenceBeforeAPeriodToken) {
    TestSentence before({"U.S|", ".", "army"});
    Run(before);
    EXPECT_EQ(ItemLabels(chart_, 0, 0), Strings{"INITIALSEQUENCE"});
    const auto slots = chart_.ChoiceOf(chart_.Cell(0, 0).items.at(0)).GetParaphrases().Current()
                           .GetSemanticSlots();
    // The made-up entry is also expected to carry a semantic atom, not just a label.
    EXPECT_NE(slots[0].atoms[0], 0);

    TestSentence spaced({"U.S", ".", "army"});
    Run(spaced);
    EXPECT_NE(ItemLabels(chart_, 0, 0), Strings{"INITIALSEQUENCE"});
}

// "IBM" and "NASA" are separated by "and", so neither is in a run of three and both get the entry.
// The three capital words of the second sentence form such a run and get none.
TEST_F(LexicalLookupTest, AllCapitalWords) {
    AddWord(dictionary_, "and");
    TestSentence sentence({"IBM", "and", "NASA"});
    sentence.token(0).flags |= AnalysisToken::kAllCapitals;
    sentence.token(2).flags |= AnalysisToken::kAllCapitals;
    std::vector<std::string> unknownWords;
    // The callback captures nothing and receives its list through the data pointer, so the vector
    // must outlive the run.
    sentence.analysis().unknownWordCallback = [](const char* text, std::uint16_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(text);
    };
    sentence.analysis().unknownWordData = &unknownWords;
    // Words with an all-capital entry are reported to the callback although the returned count
    // stays 0.
    EXPECT_EQ(Run(sentence), 0);
    EXPECT_EQ(ItemLabels(chart_, 0, 0), Strings{"N_ALLCAPWORD"});
    EXPECT_EQ(ItemLabels(chart_, 2, 2), Strings{"N_ALLCAPWORD"});
    EXPECT_TRUE(sentence.token(0).Has(AnalysisToken::kAllCapitalsEntry));
    EXPECT_EQ(unknownWords, (Strings{"IBM", "NASA"}));
    const FinePOS_EX ibm = chart_.ChoiceOf(chart_.Cell(0, 0).items.at(0));
    EXPECT_EQ(ibm.GetParaphrases().Current().GetTargetText(), "{IBM}");

    TestSentence shouting({"THIS", "IS", "NOT"});
    for (int k = 0; k < 3; ++k) shouting.token(k).flags |= AnalysisToken::kAllCapitals;
    Run(shouting);
    for (int k = 0; k < 3; ++k) {
        const Strings labels = ItemLabels(chart_, k, k);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "N_ALLCAPWORD"), 0) << k;
    }
}

// "Apple" matches only the small headword "apple" and so gets a proper-noun guess beside it. "The"
// matches "the" and "The", and the second match makes a guess needless. "R2D2" is covered by
// "r2d2" and gets an identifier entry in place of a guess.
TEST_F(LexicalLookupTest, CoveredCapitalisedWordsGetProperNounGuesses) {
    AddWord(dictionary_, "apple");
    AddWord(dictionary_, "the");
    AddWord(dictionary_, "The");
    AddWord(dictionary_, "eat");
    AddWord(dictionary_, "r2d2");
    TestSentence sentence({"eat", "Apple", "The", "R2D2"});
    Run(sentence);
    EXPECT_EQ(ItemLabels(chart_, 1, 1), (Strings{"dictionary", "guess-skip"}));
    // A headword matched "The" with its capital.
    EXPECT_EQ(ItemLabels(chart_, 2, 2), (Strings{"dictionary", "dictionary"}));
    EXPECT_EQ(ItemLabels(chart_, 3, 3), (Strings{"dictionary", "N_IDENTIFIER"}));
    const FinePOS_EX guess = chart_.ChoiceOf(chart_.Cell(1, 1).items.at(1));
    EXPECT_EQ(guess.GetEntry().GetDictionary().GetDictionaryId(),
              SentenceAnalysis::kProperNounDictionaryId);
}

// A capital in mid-sentence that no headword holds is a name: it loses the
// small-letter words it matched and keeps its proper-noun guess. A headword
// with the capital, a common English word and a capital at the start of a
// sentence keep their dictionary words.
TEST_F(LexicalLookupTest, AMidSentenceCapitalOnNoListKeepsOnlyItsProperNounGuess) {
    AddWord(dictionary_, "apple");
    AddWord(dictionary_, "eat");
    AddWord(dictionary_, "Paris");
    AddWord(dictionary_, "the");
    AddWord(dictionary_, "bill");
    TestSentence sentence({"Bill", "eat", "Apple", "Paris", "The"});
    // Token 0 stays without the flag because it starts the sentence. The flag makes the difference
    // for "Apple": without it, as in the test before, the word keeps its dictionary reading next
    // to the guess.
    for (int k = 1; k < 5; ++k) sentence.token(k).flags |= AnalysisToken::kMidSentenceCapital;
    Run(sentence);
    EXPECT_EQ(ItemLabels(chart_, 0, 0), (Strings{"dictionary", "guess-skip"}));
    EXPECT_EQ(ItemLabels(chart_, 2, 2), (Strings{"guess-skip"}));
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(2, 2).items.at(0)).GetEntry().GetDictionary().GetDictionaryId(),
              SentenceAnalysis::kProperNounDictionaryId);
    EXPECT_EQ(ItemLabels(chart_, 3, 3), (Strings{"dictionary"}));
    EXPECT_EQ(ItemLabels(chart_, 4, 4), (Strings{"dictionary"}));
}

// Checks the count from Run and the result code of LookUpSentenceWords for the same words. The
// code is 0 when all words are known. Five unknown words give 57 among six but 56 among ten, so
// the code depends on their share of the sentence as well as on their number.
TEST_F(LexicalLookupTest, UnknownWordCountsAndResults) {
    struct Case {
        Strings words;
        std::uint16_t unknown;
        std::uint16_t result;
    };
    AddWord(dictionary_, "the");
    AddWord(dictionary_, "cat");
    const Case cases[] = {
        {{"the", "cat"}, 0, 0},
        {{"the", "zorp"}, 1, 56},
        {{"the", "cat", "zorp", "blix", "quon", "frab"}, 4, 56},
        {{"the", "zorp", "blix", "quon", "frab", "wumb"}, 5, 57},
        {{"the", "cat", "the", "cat", "the", "zorp", "blix", "quon", "frab", "wumb"}, 5, 56},
    };
    for (const Case& c : cases) {
        TestSentence sentence(c.words);
        EXPECT_EQ(Run(sentence), c.unknown) << c.words.size();
        // The first run has already changed its sentence, so the second call gets a fresh sentence
        // and chart.
        TestSentence again(c.words);
        Chart chart;
        EXPECT_EQ(LookUpSentenceWords(again.analysis(), chart, nullptr, nullptr, dictionarySet_,
                                      services_),
                  c.result)
            << c.words.size();
    }
}

TEST_F(LexicalLookupTest, SearchBudgetIsSet) {
    TestSentence sentence({"a", "b", "c", "d", "e", "f", "g"});
    Run(sentence);
    EXPECT_EQ(sentence.analysis().parseBudget, 18);
    EXPECT_FLOAT_EQ(sentence.analysis().parseBudgetFactor, 5.7f);
    EXPECT_FLOAT_EQ(sentence.analysis().parseThreshold, 7.0f);
}

// The capital sequence is handed in as a span, while the two hyphen chains are only marked on
// their tokens and found during the run. "x-ray" is offered as noun, verbs, adjective and adverb;
// "F-16" gets the noun entry alone.
TEST_F(LexicalLookupTest, HyphenAndCapitalSequenceSpans) {
    TestSentence sentence({"New", "York", "x|", "-|", "ray", "F|", "-|", "16"});
    AddWord(dictionary_, "New York");
    sentence.analysis().spans.push_back({TokenSpan::kCapitalSequence, "{New York}", 0, 1});
    sentence.token(2).hyphenChainStart = 1;
    sentence.token(4).hyphenChainEnd = 1;
    sentence.token(5).hyphenChainStart = 1;
    sentence.token(7).hyphenChainEnd = 1;
    Run(sentence);
    // The capital sequence is added even where the cell holds a word.
    EXPECT_EQ(ItemLabels(chart_, 0, 1), (Strings{"dictionary", "N_CAPSEQ"}));
    EXPECT_TRUE(chart_.Cell(0, 1).flags & ChartCell::kRestrictedRules);
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(0, 1).items.at(1)).GetFinePOSWeight(), -100);
    EXPECT_EQ(ItemLabels(chart_, 2, 4),
              (Strings{"N_HYPHEN", "VI01_HYPHEN", "VT01_HYPHEN", "ADJ_HYPHEN", "ADV_HYPHEN"}));
    const FinePOS_EX xray = chart_.ChoiceOf(chart_.Cell(2, 4).items.at(0));
    // Hyphen entries share a fixed headword; the words themselves appear only in the translation.
    EXPECT_EQ(xray.GetEntry().GetHeadword(), "(hyphenseq)");
    EXPECT_EQ(xray.GetParaphrases().Current().GetTargetText(), "{x-ray}");
    EXPECT_EQ(xray.GetFinePOSWeight(), -300);
    EXPECT_EQ(ItemLabels(chart_, 5, 7), Strings{"N_HYPHEN"});
}

// A hyphen entry has its weight lowered. Starting from a very low weight it must stop at -32768,
// the smallest 16-bit value, and not wrap round to a large positive one.
TEST_F(LexicalLookupTest, SpanWeightsStopAtTheSmallestWeight) {
    // The old function is captured before the member is replaced, so the wrapper calls that one
    // and not itself.
    services_.applyWordTemplate = [inner = services_.applyWordTemplate](
                                      const FinePOS_EX& f, const Paraphrase_EX& p,
                                      const std::string& h, const std::string& t,
                                      const std::string& label) { inner(f, p, h, t, "HEAVY" + label); };
    TestSentence sentence({"x|", "-|", "ray"});
    sentence.token(0).hyphenChainStart = 1;
    sentence.token(2).hyphenChainEnd = 1;
    Run(sentence);
    ASSERT_FALSE(chart_.Cell(0, 2).items.empty());
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(0, 2).items.at(0)).GetFinePOSWeight(), -32768);
}

// Unlike a capital sequence, a hyphen span adds nothing to a cell that already holds a dictionary
// word.
TEST_F(LexicalLookupTest, HyphenSpanOverAKnownWordGetsNoEntries) {
    AddWord(dictionary_, "x-ray");
    TestSentence sentence({"x|", "-|", "ray"});
    sentence.token(0).hyphenChainStart = 1;
    sentence.token(2).hyphenChainEnd = 1;
    Run(sentence);
    EXPECT_EQ(ItemLabels(chart_, 0, 2), Strings{"dictionary"});
}

// The readings of "run" have the variants 2, 5 and 0. With variant 5 allowed, its reading becomes
// the representative and drives the other two out of the cell. Switched off, all three stay,
// variant 2 is the representative, and only its item carries the flag.
TEST_F(LexicalLookupTest, RepresentativesAndPreference) {
    AddWord(dictionary_, "run", 10, 2);
    AddWord(dictionary_, "run", 22, 5);
    AddWord(dictionary_, "run", 40, 0);
    TestSentence sentence({"run"});
    Run(sentence);
    const ChartCell& cell = chart_.Cell(0, 0);
    ASSERT_TRUE(cell.representative);
    EXPECT_EQ(cell.representative->GetPOS(), 22);
    // The chosen variant-5 word keeps only its own item.
    ASSERT_EQ(cell.items.size(), 1u);
    EXPECT_EQ(cell.items.at(0).flags & LexicalItem::kVariantTwoOrFive, LexicalItem::kVariantTwoOrFive);

    // Without variant 5 the variant-2 choice is the representative.
    TestSentence noFive({"run"});
    noFive.analysis().variant5Allowed = 0;
    // This refills chart_, so the reference named cell no longer describes the first sentence.
    Run(noFive);
    const ChartCell& all = chart_.Cell(0, 0);
    ASSERT_TRUE(all.representative);
    EXPECT_EQ(all.representative->GetPOS(), 10);
    ASSERT_EQ(all.items.size(), 3u);
    EXPECT_EQ(all.items.at(0).flags & LexicalItem::kVariantTwoOrFive, LexicalItem::kVariantTwoOrFive);
    EXPECT_EQ(all.items.at(1).flags & LexicalItem::kVariantTwoOrFive, 0);
    EXPECT_EQ(all.items.at(2).flags & LexicalItem::kVariantTwoOrFive, 0);
}

// In single-best mode the variant-4 phrase wins the whole stretch: the other reading in its cell
// goes, and the cells inside it are emptied.
TEST_F(LexicalLookupTest, SingleBestKeepsVariantFourWords) {
    AddWord(dictionary_, "kick the bucket", 10, 4);
    AddWord(dictionary_, "kick the bucket", 11, 0);
    AddWord(dictionary_, "kick");
    AddWord(dictionary_, "the");
    AddWord(dictionary_, "bucket");
    TestSentence sentence({"kick", "the", "bucket"});
    sentence.analysis().flags |= SentenceAnalysis::kSingleBest;
    Run(sentence);
    const ChartCell& whole = chart_.Cell(0, 2);
    ASSERT_EQ(whole.items.size(), 1u);
    EXPECT_EQ(chart_.ChoiceOf(whole.items.at(0)).GetPOS(), 10);
    EXPECT_TRUE(whole.flags & ChartCell::kReducedToVariantFour);
    EXPECT_TRUE(chart_.Cell(0, 0).items.empty());
    EXPECT_TRUE(chart_.Cell(1, 2).items.empty());
}

// "In" starts with a capital but matches the small headword, and "paris" is the reverse case. The
// mask limits the comparison to the lowest four flags, so other flags of the cell do not matter.
TEST_F(LexicalLookupTest, CapitalisationFlagsOfOneWordCells) {
    AddWord(dictionary_, "Paris");
    AddWord(dictionary_, "in");
    TestSentence sentence({"In", "paris"});
    sentence.token(0).flags |= AnalysisToken::kMidSentenceCapital;
    Run(sentence);
    EXPECT_EQ(chart_.Cell(0, 0).flags & 0x000F,
              ChartCell::kFirstCapital | ChartCell::kMidSentenceCapital | ChartCell::kMatchedSmall);
    EXPECT_EQ(chart_.Cell(1, 1).flags & 0x000F, ChartCell::kMatchedCapital);
}

// "b x" fills cell 1..2 and "ray c" cell 4..5. Neither phrase is flagged itself, only the cells
// that reach one token further.
TEST_F(LexicalLookupTest, PhrasesCrossingAHyphenatedWordArePenalised) {
    AddWord(dictionary_, "b x");
    AddWord(dictionary_, "ray c");
    TestSentence sentence({"a", "b", "x|", "-|", "ray", "c", "d"});
    sentence.token(2).hyphenChainStart = 1;
    sentence.token(4).hyphenChainEnd = 1;
    Run(sentence);
    std::vector<std::pair<int, int>> penalised;
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        const ChartCell& cell = chart_.CellAt(c);
        if (cell.flags & ChartCell::kPenalisedPhrases) penalised.emplace_back(cell.first, cell.last);
    }
    // Cells that end at the word's first token beyond "b x", and cells that
    // start at its last token beyond "ray c".
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {4, 6}};
    EXPECT_EQ(penalised, expected);
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// One translation's settings, and whether its word is expected to be removed from the chart.
struct ExclusionCase {
    const char* name;
    int style;
    bool marked;
    bool suppressed;
    bool ofActiveDomain;
    bool excluded;
};

// Checks the exclusion rules through a whole run. A removed word shows up as a guess, since its
// token is then left without a dictionary word.
TEST_F(LexicalLookupTest, ExclusionFilter) {
    const ExclusionCase cases[] = {
        {"plain", 0, false, false, false, false},
        {"style 1 on", 1, false, false, true, false},
        {"style 2 off", 2, false, false, true, true},
        {"style 4", 4, false, false, true, true},
        {"negative style", -1, false, false, true, true},
        {"suppressed", 0, false, true, true, true},
        {"marked, other domain", 0, true, false, false, true},
        {"marked, its domain", 0, true, false, true, false},
        {"unmarked, other domain", 0, false, false, false, false},
    };
    for (const ExclusionCase& c : cases) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        const FinePOS_EX word = AddWord(dictionary, "word");
        const Paraphrase_EX paraphrase = word.GetParaphrases().Current();
        paraphrase.SetParaphraseCode3(c.style);
        paraphrase.SetParaphraseMark(c.marked);
        if (c.suppressed) dictionary.GetLearningInterface(true)->SetLearned(word, paraphrase, -1.0f);
        DomainSet domains;
        // Domain d is bit d - 1, so bit 4 is domain 5, the one made active by Carry below, and bit
        // 5 is domain 6, which stays inactive.
        domains.words[0] = 1u << (c.ofActiveDomain ? 4 : 5);  // domain 5 or 6
        paraphrase.SetParaphraseDomains(domains);
        TestSentence sentence({"word"});
        sentence.analysis().styleSwitches = {1, 0, 1};
        sentence.analysis().domains.Carry(5);
        LexicalLookup lookup(sentence.analysis(), chart_, services_);
        lookup.Run(dictionary);
        EXPECT_EQ(ItemLabels(chart_, 0, 0), Strings{c.excluded ? "guess" : "dictionary"}) << c.name;
    }
}

// The first translation is of the disallowed style 4 and the second is plain. One usable
// translation is enough to keep the word.
TEST_F(LexicalLookupTest, ExclusionKeepsWordsWithOneUsableTranslation) {
    const FinePOS_EX word = AddWord(dictionary_, "word");
    word.GetParaphrases().Current().SetParaphraseCode3(4);
    word.AddParaphrase().SetParaphraseNote("usable");
    TestSentence sentence({"word"});
    Run(sentence);
    ASSERT_EQ(chart_.Cell(0, 0).items.size(), 1u);
    EXPECT_TRUE(chart_.ChoiceOf(chart_.Cell(0, 0).items.at(0)).IsSame(word));
}

// Each of the four switches selects the cells in one relation to cell 1..3: those containing it,
// crossing it, lying inside it, or the cell itself. The expected lists also fix the order of the
// visits, shorter cells first.
TEST_F(LexicalLookupTest, VisitCellsByRelation) {
    TestSentence sentence({"a", "b", "c", "d", "e"});
    Run(sentence);
    // This lookup is not run; it works on the chart the run above has filled.
    LexicalLookup lookup(sentence.analysis(), chart_, services_);
    using Span = std::pair<int, int>;
    auto visited = [&](bool containing, bool crossing, bool inside, bool same) {
        std::vector<Span> spans;
        lookup.VisitCells(
            chart_.Cell(1, 3), containing, crossing, inside, same,
            [](ChartCell& cell, void* data) {
                static_cast<std::vector<Span>*>(data)->emplace_back(cell.first, cell.last);
                return 0;
            },
            &spans);
        return spans;
    };
    EXPECT_EQ(visited(true, false, false, false),
              (std::vector<Span>{{0, 3}, {1, 4}, {0, 4}}));
    EXPECT_EQ(visited(false, true, false, false), (std::vector<Span>{{0, 2}, {2, 4}}));
    EXPECT_EQ(visited(false, false, true, false),
              (std::vector<Span>{{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}}));
    EXPECT_EQ(visited(false, false, false, true), (std::vector<Span>{{1, 3}}));

    // A nonzero result stops the walk.
    int calls = 0;
    // The second call returns 7, which ends the walk and becomes the result of VisitCells; the
    // counter shows that no third cell was visited.
    EXPECT_EQ(lookup.VisitCells(chart_.Cell(1, 3), true, true, true, true,
                                [](ChartCell&, void* data) {
                                    return ++*static_cast<int*>(data) == 2 ? 7 : 0;
                                },
                                &calls),
              7);
    EXPECT_EQ(calls, 2);

    // Only the cells inside 1..3 are to be emptied, so 2..2 loses its items and 0..0 keeps them.
    lookup.ClearCells(chart_.Cell(1, 3), false, false, true, false);
    EXPECT_TRUE(chart_.Cell(2, 2).items.empty());
    EXPECT_FALSE(chart_.Cell(0, 0).items.empty());
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// "a b" and "c d" have variant 5 and do not overlap, so both are chosen one after the other. The
// single words inside them and "a b c d" around them are emptied. Within the chosen cells a noun
// phrase agrees with the noun and stays, while the verbs go.
TEST_F(LexicalLookupTest, VariantFiveWordsClaimTheirStretch) {
    const int noun = CategoryCodeOfName("N");
    const int nounPhrase = CategoryCodeOfName("NP");
    const int verb = CategoryCodeOfName("VT01");
    AddWord(dictionary_, "a b", noun, 5);
    AddWord(dictionary_, "a b", nounPhrase, 0);  // agrees with the chosen noun
    AddWord(dictionary_, "a b", verb, 0);
    AddWord(dictionary_, "c d", noun, 5);
    AddWord(dictionary_, "c d", verb, 0);
    AddWord(dictionary_, "a b c d", noun, 0);
    for (const char* word : {"a", "b", "c", "d"}) AddWord(dictionary_, word);
    TestSentence sentence({"a", "b", "c", "d"});
    Run(sentence);
    ASSERT_EQ(chart_.Cell(0, 1).items.size(), 2u);
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(0, 1).items[0]).GetPOS(), noun);
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(0, 1).items[1]).GetPOS(), nounPhrase);
    EXPECT_EQ(chart_.Cell(2, 3).items.size(), 1u);
    for (auto [f, l] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}})
        EXPECT_TRUE(chart_.Cell(f, l).items.empty()) << f << ".." << l;
}

// With the switch off, the variant-5 phrase claims nothing: it stays in its cell, and the word
// inside its stretch stays too.
TEST_F(LexicalLookupTest, VariantFiveOffWhenNotAllowed) {
    AddWord(dictionary_, "a b", 22, 5);
    AddWord(dictionary_, "a");
    TestSentence sentence({"a", "b"});
    sentence.analysis().variant5Allowed = 0;
    Run(sentence);
    EXPECT_FALSE(chart_.Cell(0, 0).items.empty());
    EXPECT_FALSE(chart_.Cell(0, 1).items.empty());
}

}  // namespace
}  // namespace pennaro
