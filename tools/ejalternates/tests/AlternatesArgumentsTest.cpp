#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/ejalternates/AlternatesCommand.h"

namespace pennaro {
namespace {

TEST(AlternatesArguments, SentenceWordAndSwitches) {
    using Action = AlternatesArguments::Action;
    const struct {
        std::vector<std::string> arguments;
        const char* sentence;
        const char* word;
        Action action;
        std::optional<std::size_t> number;
        std::optional<std::string> data;
    } cases[] = {
        {{"I read a book.", "本"}, "I read a book.", "本", Action::List, std::nullopt, std::nullopt},
        {{"--choose", "2", "I read.", "読"}, "I read.", "読", Action::Choose, 2, std::nullopt},
        {{"I read.", "読", "--data", "d", "--choose", "10"}, "I read.", "読", Action::Choose, 10, "d"},
        {{"--learn", "3", "I read.", "read"}, "I read.", "read", Action::Learn, 3, std::nullopt},
        {{"I read.", "read", "--enable", "1"}, "I read.", "read", Action::Enable, 1, std::nullopt},
        {{"--disable", "4", "I read.", "読"}, "I read.", "読", Action::Disable, 4, std::nullopt},
        {{"--", "-x", "--choose"}, "-x", "--choose", Action::List, std::nullopt, std::nullopt},
        {{"-", "w"}, "-", "w", Action::List, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const AlternatesArguments parsed = ParseAlternatesArguments(c.arguments);
        EXPECT_EQ(parsed.sentence, c.sentence);
        EXPECT_EQ(parsed.word, c.word);
        EXPECT_EQ(parsed.action, c.action) << c.sentence;
        EXPECT_EQ(parsed.number, c.number) << c.sentence;
        EXPECT_EQ(parsed.dataFolder, c.data) << c.sentence;
        EXPECT_FALSE(parsed.help);
    }
    EXPECT_TRUE(ParseAlternatesArguments({"--help"}).help);
}

TEST(AlternatesArguments, Faults) {
    const std::vector<std::vector<std::string>> faults = {
        {},
        {"only one"},
        {"a", "b", "c"},
        {"a", "b", "--choose"},
        {"a", "b", "--data"},
        {"a", "b", "--choose", "0"},
        {"a", "b", "--choose", "-1"},
        {"a", "b", "--choose", "2x"},
        {"a", "b", "--choose", ""},
        {"a", "b", "--choose", "99999999999999999999999"},
        {"a", "b", "--frobnicate"},
        {"a", "b", "--learn"},
        {"a", "b", "--enable", "0"},
        {"a", "b", "--choose", "1", "--learn", "2"},
    };
    for (const auto& arguments : faults)
        EXPECT_THROW(ParseAlternatesArguments(arguments), std::invalid_argument)
            << arguments.size();
}

// A sentence whose alignment pairs 本 (target 2+1) with "book" (source 9+4).
TranslatedSentence BookSentence() {
    TranslatedSentence sentence;
    sentence.source = u"I read a book.";
    sentence.text = u"私は本を読みました。";
    SharedWordEntry i, book, read;
    i.sourceSpans = {{0, 1}};
    i.targetSpans = {{0, 1}};
    book.sourceSpans = {{9, 4}};
    book.targetSpans = {{2, 1}};
    read.sourceSpans = {{2, 4}};
    read.targetSpans = {{4, 5}};
    sentence.alignment.entries = {i, book, read};
    return sentence;
}

TEST(AlternatesArguments, TheWordIsFoundByItsTargetSpan) {
    TranslatedSentence sentence = BookSentence();
    EXPECT_EQ(FindTranslatedWord(sentence, u"本"), 1u);
    EXPECT_EQ(SourceWordOf(sentence, 1), u"book");
    EXPECT_EQ(FindTranslatedWord(sentence, u"読みました"), 2u);
    EXPECT_EQ(SourceWordOf(sentence, 2), u"read");
    // Only whole words; never a span outside either text.
    EXPECT_EQ(FindTranslatedWord(sentence, u"読み"), std::nullopt);
    EXPECT_EQ(FindTranslatedWord(sentence, u""), std::nullopt);
    EXPECT_EQ(FindTranslatedWord(sentence, u"猫"), std::nullopt);
    // An English word of the sentence finds its entry too.
    EXPECT_EQ(FindTranslatedWord(sentence, u"book"), 1u);
    EXPECT_EQ(FindTranslatedWord(sentence, u"read"), 2u);
    EXPECT_EQ(FindTranslatedWord(sentence, u"boo"), std::nullopt);
    sentence.alignment.entries[1].sourceSpans = {{12, 4}};
    EXPECT_EQ(SourceWordOf(sentence, 1), u"");
    EXPECT_EQ(FindTranslatedWord(sentence, u"本"), std::nullopt);
    sentence.alignment.entries[2].targetSpans = {{8, 5}};
    EXPECT_EQ(FindTranslatedWord(sentence, u"読みました"), std::nullopt);
    EXPECT_EQ(SourceWordOf(sentence, 7), u"");
}

}  // namespace
}  // namespace pennaro
