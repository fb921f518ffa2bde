/*
 * Checks where the sentence end finder puts sentence ends in English text. Most tests send a text
 * through the word tokenizer and the finder with Split, which joins token texts into one string
 * per sentence, and compare those strings with the expected ones. The dictionaries come from a
 * fixture whose lists and idioms a test fills between two runs, so a changed answer can be traced
 * to one entry. Other tests build token lists by hand to see the token types, or call the built-in
 * tables and helper functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/EnglishSentenceEndFinder.h"
#include "TokenizedText.h"
#include "engine/common/EnglishSentenceEndTables.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

using List = SentenceEndWords::List;

// Dictionaries for the tests: every list and the idioms offered (or none of
// them), each holding only the words a test puts in, and a small set of
// common words.
class FixtureWords : public SentenceEndWords {
public:
    // With offerLists false the fixture stands for dictionaries that have no such lists at all,
    // which the finder treats differently from lists that are present but empty.
    explicit FixtureWords(bool offerLists) : offerLists_(offerLists) {}

    // Counted so that a test can check how often the finder asks for it.
    void Rebuild() override { ++rebuilds; }
    // Three answers are possible: nullopt when the list is not offered, otherwise true or false.
    // Looking up a list no test has filled creates an empty set in the map, so the answer is false
    // and not nullopt.
    std::optional<bool> ListContains(List list, const std::string& word) override {
        if (!offerLists_) return std::nullopt;
        return lists[list].count(word) != 0;
    }
    // The pointer leads into the map itself. Adding other groups does not move it, since std::map
    // keeps its elements in place, but a test that assigns to the group changes what it points at.
    const Idioms* IdiomGroup(int group) override {
        if (!offerLists_) return nullptr;
        return &idioms[group];
    }
    // The word is compared in upper case, so "The" and "THE" both match the entry THE. This set
    // answers even when no lists are offered.
    bool IsCommonWord(const std::u16string& word) override {
        static const std::set<std::u16string> kCommon = {
            u"A",   u"ALL", u"AN",  u"AND", u"FOR", u"HE",  u"I",    u"IN",   u"IS",
            u"IT",  u"OF",  u"SEE", u"SHE", u"THE", u"THEN", u"THIS", u"WE", u"THEY",
        };
        std::u16string upper = word;
        for (char16_t& c : upper) c = ToWideUpper(c);
        return kCommon.count(upper) != 0;
    }

    // Public so that tests can add words between two runs of the same object.
    std::map<List, std::set<std::string>> lists;
    std::map<int, Idioms> idioms;
    int rebuilds = 0;

private:
    bool offerLists_;
};

// The sentences a finder makes of a text run through the word tokenizer:
// each sentence's text, without surrounding white space.
std::vector<std::string> Split(const std::u16string& text, SentenceEndWords* words,
                               bool newlinesSignificant = true) {
    // The chain owns the tokens and their texts, so it has to live as long as the finder that
    // reads from it.
    TokenizedText chain(text);
    EnglishSentenceEndFinder finder;
    chain.Feed(finder);
    finder.SetDictionaries(words);
    finder.SetNewlinesSignificant(newlinesSignificant);
    const TokenTextTable& texts = chain.Texts();

    std::vector<std::string> sentences;
    std::string current;
    for (;;) {
        TokenId id = 0;
        finder.Produce(id);
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) break;
        // An end token closes the sentence collected so far, and its own text is not added.
        if (type == TokenType::EndOfSentence) {
            // A sentence of nothing but white space is kept as an empty string, so a stray end
            // shows up in the comparison instead of vanishing.
            const auto first = current.find_first_not_of(" \n\t");
            const auto last = current.find_last_not_of(" \n\t");
            sentences.push_back(first == std::string::npos ? std::string()
                                                          : current.substr(first, last - first + 1));
            current.clear();
            continue;
        }
        // Each char16_t outside ASCII becomes one '?', which keeps the expected strings plain. An
        // expected '?' can therefore stand for a question mark or for some other character.
        for (char16_t c : texts.TextOf(id)) current += c < 0x80 ? static_cast<char>(c) : '?';
    }
    // Text after the last end is marked as unended, so a missing final end makes the comparison
    // fail even when the words are right.
    const auto rest = current.find_first_not_of(" \n\t");
    if (rest != std::string::npos) sentences.push_back("(unended) " + current.substr(rest));
    return sentences;
}

using Sentences = std::vector<std::string>;

struct Row {
    std::u16string text;
    Sentences withLists;   // every list offered, none holding the words
    Sentences withoutLists;  // no dictionary offers any list
};

// The two expected columns differ in one row, the quoted "Stop." one. The other rows must split
// alike whether or not lists are offered, which means they rest on the built-in tables and the
// surrounding tokens.
const Row kSentenceTable[] = {
    {u"He arrived at 5 p.m. The meeting began.",
     {"He arrived at 5 p.m.", "The meeting began."},
     {"He arrived at 5 p.m.", "The meeting began."}},
    {u"He left at 5 p.m. EST the day before.",
     {"He left at 5 p.m. EST the day before."},
     {"He left at 5 p.m. EST the day before."}},
    {u"He met Corp. President Smith today.",
     {"He met Corp. President Smith today."},
     {"He met Corp. President Smith today."}},
    {u"Acme Inc. All rights reserved.",
     {"Acme Inc.", "All rights reserved."},
     {"Acme Inc.", "All rights reserved."}},
    {u"See No. 5 for details.", {"See No. 5 for details."}, {"See No. 5 for details."}},
    {u"1. Introduction", {"1. Introduction"}, {"1. Introduction"}},
    {u"Introduction\n\nThe text begins here.",
     {"Introduction", "The text begins here."},
     {"Introduction", "The text begins here."}},
    {u"Is it? (Yes.)", {"Is it?", "(Yes.)"}, {"Is it?", "(Yes.)"}},
    {u"He said \"Stop.\" Then he left.",
     {"He said \"Stop.\"", "Then he left."},
     // Without the lists every word may use up a full stop, so 'Stop.' in
     // quotes reads as an abbreviation.
     {"He said \"Stop.\" Then he left."}},
    {u"It works! We agree.", {"It works!", "We agree."}, {"It works!", "We agree."}},
    {u"She lives in the U.S. and works here.",
     {"She lives in the U.S. and works here."},
     {"She lives in the U.S. and works here."}},
};

TEST(EnglishSentenceEndFinderTest, SentenceTableWithEveryListOffered) {
    for (const Row& row : kSentenceTable) {
        // A new fixture for each row keeps the lists empty; one row cannot affect the next.
        FixtureWords words(true);
        EXPECT_EQ(Split(row.text, &words), row.withLists)
            << std::string(row.text.begin(), row.text.end());
    }
}

TEST(EnglishSentenceEndFinderTest, SentenceTableWithoutLists) {
    for (const Row& row : kSentenceTable) {
        FixtureWords words(false);
        EXPECT_EQ(Split(row.text, &words), row.withoutLists)
            << std::string(row.text.begin(), row.text.end());
    }
}

TEST(EnglishSentenceEndFinderTest, WordsInTheListsChangeTheAnswer) {
    struct ListRow {
        const char* name;
        std::u16string text;
        List list;
        std::string word;  // put in the list
        Sentences without, with;
    };
    const ListRow rows[] = {
        {"a word that cannot begin a sentence", u"It ended. Thereby all stopped.",
         List::kCannotBeginSent, "Thereby",
         {"It ended.", "Thereby all stopped."}, {"It ended. Thereby all stopped."}},
        {"a title that cannot end one", u"Mr. Smith went home.", List::kCannotEndSent, "Mr",
         {"Mr.", "Smith went home."}, {"Mr. Smith went home."}},
        {"an abbreviation in quotes", u"He said \"Stop.\" Then he left.",
         List::kCanUseUpPeriod, "Stop.",
         {"He said \"Stop.\"", "Then he left."}, {"He said \"Stop.\" Then he left."}},
        {"a single word with periods", u"He studied at M.I.T. Smith came too.",
         List::kSingleWordsWithPeriods, "M.I.T",
         {"He studied at M.I.T. Smith came too."}, {"He studied at M.I.T.", "Smith came too."}},
        {"a text that cannot begin and end", u"Hello. World peace.", List::kCannotBeginAndEndSent,
         "Hello.", {"Hello.", "World peace."}, {"Hello. World peace."}},
    };
    // The first run, with the list empty, is the control. The second adds a single word to a
    // single list, so the difference comes from that word alone. The spelling of the key matters:
    // "Mr" and "M.I.T" go in without their last period, "Stop." and "Hello." with it.
    for (const ListRow& row : rows) {
        FixtureWords words(true);
        EXPECT_EQ(Split(row.text, &words), row.without) << row.name;
        words.lists[row.list].insert(row.word);
        EXPECT_EQ(Split(row.text, &words), row.with) << row.name;
    }
}

// The number beside an idiom here is the index of its punctuation mark: 2 for the period in "Op.
// Cit", 3 for the one in "XOp. Cit" and 3 for the question mark in "Why? Not". The period idioms
// are put in group 0 and the question mark idiom in group 1.
TEST(EnglishSentenceEndFinderTest, IdiomWithAPeriodIsNotSplit) {
    FixtureWords words(true);
    const std::u16string text = u"See Op. Cit for it.";
    EXPECT_EQ(Split(text, &words), (Sentences{"See Op.", "Cit for it."}));
    words.idioms[0] = {{"Op. Cit", 2}};
    EXPECT_EQ(Split(text, &words), (Sentences{"See Op. Cit for it."}));
    // The idiom must be spelled exactly, on both sides.
    words.idioms[0] = {{"Op. Cite", 2}};
    // The text has a space after "Cit" where this idiom wants an "e", so the period ends the
    // sentence again.
    EXPECT_EQ(Split(text, &words), (Sentences{"See Op.", "Cit for it."}));
    words.idioms[0] = {{"XOp. Cit", 3}};
    // Here the mismatch lies before the period: the text has a space where the idiom has "X".
    EXPECT_EQ(Split(text, &words), (Sentences{"See Op.", "Cit for it."}));
    // Typographic punctuation is folded before idioms are compared.
    words.idioms[1] = {{"Why? Not", 3}};
    EXPECT_EQ(Split(u"Why\uFF1F Not now.", &words), (Sentences{"Why? Not now."}));
}

// Split trims white space at both ends of a sentence but keeps line ends inside it. A "\n" within
// an expected string therefore means that the finder joined the two lines, and a line end that
// closed a sentence is not seen.
TEST(EnglishSentenceEndFinderTest, LineEnds) {
    FixtureWords words(true);
    // A heading before a blank line; not when line ends are not significant.
    EXPECT_EQ(Split(u"Introduction\n\nThe text begins here.", &words, false),
              (Sentences{"Introduction\n\nThe text begins here."}));
    // A label line.
    EXPECT_EQ(Split(u"Summary:\nThe plan works well enough for every one of us today.", &words),
              (Sentences{"Summary:", "The plan works well enough for every one of us today."}));
    // A line continues on the next one when it is long and ends mid-sentence.
    EXPECT_EQ(Split(u"The committee decided after a long and careful discussion that\nthe plan "
                    u"would go ahead.", &words),
              (Sentences{"The committee decided after a long and careful discussion that\nthe plan "
                         "would go ahead."}));
    // A numbered line next.
    EXPECT_EQ(Split(u"These are the steps we took together as a team of people\n1. Plan it.",
                    &words),
              (Sentences{"These are the steps we took together as a team of people", "1. Plan it."}));
    // After a semicolon, only a 'whereas' clause ends at the line end.
    EXPECT_EQ(Split(u"Whereas the parties agree on the terms and conditions set out;\nNow they sign.",
                    &words),
              (Sentences{"Whereas the parties agree on the terms and conditions set out;",
                         "Now they sign."}));
}

TEST(EnglishSentenceEndFinderTest, GivenEndsCollapseAndSeparatorsEndSentences) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Word(u"a").EndOfSentence().EndOfSentence().Word(u"b").Add(TokenType::Separator, u"|")
        .Word(u"c");
    // The list is built by hand because the test needs end tokens that are already in the input,
    // two of them in a row. No dictionaries are set here.
    TokenListProducer source(builder.Ids());
    EnglishSentenceEndFinder finder;
    finder.SetProducer(&source);
    finder.SetTokenIdAllocator(&allocator);
    finder.SetTokenTextTable(&texts);
    std::vector<unsigned> types;
    // Types are recorded instead of text, since Split would not show which line ends were inserted
    // or which ends were turned into ignored ones. The Eof is recorded before the loop stops, so
    // the expected list ends with it.
    for (;;) {
        TokenId id = 0;
        finder.Produce(id);
        types.push_back(TokenTypeOf(id));
        if (TokenTypeOf(id) == TokenType::Eof) break;
    }
    const unsigned kWord = TokenType::Word, kEos = TokenType::EndOfSentence;
    // The first of two given ends ends the sentence (nothing past it is
    // read before the sentence goes on); the second is ignored where the
    // next sentence starts. The separator ends the sentence before it at a
    // new line end, and then stands as a sentence of its own.
    EXPECT_EQ(types, (std::vector<unsigned>{kWord, kEos, TokenType::IgnoredEndOfSentence, kWord,
                                            TokenType::Newline, kEos, TokenType::Separator, kEos,
                                            kWord, TokenType::Newline, kEos, TokenType::Eof}));
}

TEST(EnglishSentenceEndFinderTest, EndsWithTerminalPunctuation) {
    TokenIdAllocator allocator;
    // The tokens get no text, so the answers below rest on token types alone.
    auto ids = [&](std::initializer_list<unsigned> types) {
        std::vector<TokenId> out;
        for (unsigned type : types) out.push_back(allocator.NewToken(type));
        return out;
    };
    using T = TokenType;
    // The end token is passed over, and the period before it decides.
    EXPECT_TRUE(EndsWithTerminalPunctuation(ids({T::Word, T::Period, T::EndOfSentence})));
    // A closing quote is looked through to what stands before it. A word there gives false, and a
    // period, as in the next check, gives true.
    EXPECT_FALSE(EndsWithTerminalPunctuation(ids({T::Word, T::CloseQuote})));
    EXPECT_TRUE(EndsWithTerminalPunctuation(ids({T::Word, T::Period, T::CloseQuote})));
    EXPECT_FALSE(EndsWithTerminalPunctuation({}));
    EXPECT_TRUE(EndsWithTerminalPunctuation(
        ids({T::Word, T::QuestionMark, T::Space, T::EndOfSentence, T::Eof})));
    // A line end after a word counts as terminal punctuation too.
    EXPECT_TRUE(EndsWithTerminalPunctuation(ids({T::Word, T::Newline, T::EndOfSentence})));
    // With nothing but white space before the end there is no content to judge, so the answer is
    // false, as it is for an empty list.
    EXPECT_FALSE(EndsWithTerminalPunctuation(ids({T::Space, T::EndOfSentence})));
    // Nothing stands before the parenthesis, so looking through it finds no punctuation.
    EXPECT_FALSE(EndsWithTerminalPunctuation(ids({T::CloseParen})));
}

TEST(EnglishSentenceEndFinderTest, WordsAreRebuiltEveryHundredSentences) {
    std::u16string text;
    // 250 lies between two hundreds, so the expected rebuild count does not hang on whether a
    // rebuild happens exactly at the end of the text. The space after the last period must not
    // produce a 251st sentence.
    for (int i = 0; i < 250; ++i) text += u"It works. ";
    FixtureWords words(true);
    EXPECT_EQ(Split(text, &words).size(), 250u);
    // Once when set, and after the 100th and the 200th sentence.
    EXPECT_EQ(words.rebuilds, 3);
}

TEST(EnglishSentenceEndFinderTest, BuiltInTables) {
    EXPECT_TRUE(IsCompanyAbbreviation(u"Corp"));
    // The company table is matched by case, while the number abbreviations below are found both as
    // "NO" and as "a.d". Entries are looked up without their last period, as "P.S" and "a.d" show.
    EXPECT_FALSE(IsCompanyAbbreviation(u"corp"));
    EXPECT_TRUE(IsTitleWord(u"President"));
    EXPECT_TRUE(IsPersonalTitle(u"P.S"));
    EXPECT_FALSE(IsPersonalTitle(u"mr"));
    EXPECT_TRUE(IsNumberAbbreviation(u"NO"));
    EXPECT_TRUE(IsNumberAbbreviation(u"a.d"));
    EXPECT_FALSE(IsNumberAbbreviation(u"May"));
    EXPECT_TRUE(IsChapterWord(u"CHAPTER"));
    EXPECT_EQ(FoldPunctuation(0x2019), u'\'');
    EXPECT_EQ(FoldPunctuation(0x2014), u'-');
    EXPECT_EQ(FoldPunctuation(0xFF3D), u']');
    EXPECT_EQ(FoldPunctuation(u'x'), u'x');
    // The group is chosen from a character that has already been folded: U+FF3D first has to
    // become ']' to reach group 7. The answer -1 means that the character has no idiom group.
    EXPECT_EQ(IdiomGroupOfFolded(u']'), 7);
    EXPECT_EQ(IdiomGroupOfFolded(u','), -1);
}

// A file that cannot be opened yields an empty string and no error, so callers have to check for
// that. Binary mode keeps the line ends as they are stored.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ordinary prose with headings, abbreviations, numbers, quotes and a list,
// with the lists a system dictionary has for such words.
TEST(EnglishSentenceEndFinderTest, ProseSplitsIntoItsSentences) {
    const std::string prose = ReadFile(SENTENCE_END_TEST_DATA "/Prose.txt");
    ASSERT_FALSE(prose.empty());
    std::vector<std::string> expected;
    std::istringstream lines(ReadFile(SENTENCE_END_TEST_DATA "/Prose.sentences.txt"));
    // One expected sentence per line. An expected sentence can therefore not contain a line end,
    // although Split would keep one that stands inside a sentence.
    for (std::string line; std::getline(lines, line);) expected.push_back(line);

    FixtureWords words(true);
    words.lists[List::kCannotEndSent] = {"Mr", "Mrs", "Dr", "St"};
    words.lists[List::kCanUseUpPeriod] = {"etc.", "e.g.", "Ltd.", "Inc."};
    // The iterators widen each byte to one char16_t, which gives the right text as long as the
    // prose file is plain ASCII.
    EXPECT_EQ(Split(std::u16string(prose.begin(), prose.end()), &words), expected);
}

// The built-in tables are made once for the process, whichever thread comes
// first; a chain runs meanwhile.
TEST(EnglishSentenceEndFinderTest, TablesBuiltWhileAChainRuns) {
    std::atomic<bool> go{false};
    std::thread builder([&] {
        // The thread spins until the flag is set, so that its lookups start at about the same
        // moment as the chain in the main thread and the two can overlap.
        while (!go.load()) {
        }
        EXPECT_TRUE(IsCompanyAbbreviation(u"Inc"));
        EXPECT_TRUE(IsTitleWord(u"Chief"));
        EXPECT_TRUE(IsPersonalTitle(u"Mrs"));
    });
    go.store(true);
    FixtureWords words(true);
    // Three sentences, because the lists are empty: "He met Corp. President Smith.", "Then Mrs."
    // and "Smith came." The first period is held back by the built-in tables, while "Mrs" is not
    // in the list of words that cannot end a sentence.
    EXPECT_EQ(Split(u"He met Corp. President Smith. Then Mrs. Smith came.", &words).size(), 3u);
    // The thread refers to the local flag, and destroying a std::thread that has not been joined
    // ends the program, so the join has to come before the test returns.
    builder.join();
}

}  // namespace
}  // namespace pennaro
