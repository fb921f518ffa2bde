#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/EnglishTokenizerChain.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/SentenceTokenizer.h"

namespace pennaro {
namespace {

// The core's token texts of each line of an English text, as the command
// line's tokenizer and the sentence tokenizer make them together.
std::vector<std::vector<std::string>> CoreTokens(const std::u16string& text) {
    EnglishTokenizerChain chain(text);
    std::vector<std::vector<std::string>> sentences;
    std::vector<TokenId> ids;
    while (chain.NextSentence(ids)) {
        SentenceTokenizer tokenizer(chain.Allocator());
        tokenizer.SetTokenTexts(chain.Texts());
        std::vector<AnalysisToken> tokens;
        std::vector<TokenSpan> spans;
        std::vector<TokenPosSetting> settings;
        EXPECT_EQ(tokenizer.Tokenize(tokens, spans, settings, ids), TokenizeResult::Done);
        std::vector<std::string> texts;
        for (const auto& token : tokens) texts.push_back(token.text);
        sentences.push_back(texts);
    }
    return sentences;
}

using Texts = std::vector<std::string>;

TEST(EverydaySentencesTest, ComeOutAsTheCoreExpects) {
    const struct {
        std::u16string text;
        Texts expected;
    } rows[] = {
        // Questions and imperatives.
        {u"What time is it?", {"What", "time", "is", "it", "?", "zxjCR"}},
        {u"Where did you go yesterday?\n", {"Where", "did", "you", "go", "yesterday", "?", "zxjCR"}},
        {u"Please close the door.", {"Please", "close", "the", "door", ".", "zxjCR"}},
        {u"Don't touch that!", {"Don", "'t", "touch", "that", "!", "zxjCR"}},
        // Dates, times and numbers with units.
        {u"The meeting is on Monday, May 5, 2004.",
         {"The", "meeting", "is", "on", "Monday", ",", "May", "5", ",", "2004", ".", "zxjCR"}},
        {u"It starts at 10:30 and ends at 5pm.",
         {"It", "starts", "at", "10", ":", "30", "and", "ends", "at", "5", "pm", ".", "zxjCR"}},
        {u"It ends at 10PM.", {"It", "ends", "at", "10", "p.m", ".", "zxjCR"}},
        {u"The box weighs 5kg.", {"The", "box", "weighs", "5", "kg", ".", "zxjCR"}},
        {u"I paid $20 for 3 books.", {"I", "paid", "$", "20", "for", "3", "books", ".", "zxjCR"}},
        {u"Call me at 555-1234.", {"Call", "me", "at", "555-1234", ".", "zxjCR"}},
        {u"It was -5 degrees", {"It", "was", "zxjMINUS", "5", "degrees", "zxjCR"}},
        // Names with titles.
        {u"Mr. Smith met Dr. Jones.", {"Mr.", "Smith", "met", "Dr.", "Jones", ".", "zxjCR"}},
        {u"I live in the U.S.A. now.", {"I", "live", "in", "the", "U.S.A.", "now", ".", "zxjCR"}},
        // Quotations.
        {u"She said, \"I'm tired.\"",
         {"She", "said", ",", "zxjOPENQ", "I", "'m", "tired", "zxjPRDor0", "zxjCLOSEQ", "."}},
        {u"He asked 'why?'",
         {"He", "asked", "zxjOPENQ", "why", "zxjQMARKor0", "zxjCLOSEQ", "zxjQMARKorPRD"}},
        {u"\"Go,\" he said.", {"zxjOPENQ", "Go", "zxjCLOSEQ", ",", "he", "said", ".", "zxjCR"}},
        // Hyphens and dashes.
        {u"A well-known fact - or not.",
         {"A", "well", "-", "known", "fact", "zxjDASH", "or", "not", ".", "zxjCR"}},
        {u"Wait...", {"Wait", "zxjDOTDOT", ".", "zxjCR"}},
    };
    for (const auto& row : rows) {
        const auto sentences = CoreTokens(row.text);
        ASSERT_EQ(sentences.size(), 1u);
        EXPECT_EQ(sentences[0], row.expected) << std::string(row.text.begin(), row.text.end());
    }
}

TEST(EverydaySentencesTest, EveryLineIsItsOwnSentence) {
    const auto sentences = CoreTokens(u"Hello.\nHow are you?\n");
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0], (Texts{"Hello", ".", "zxjCR"}));
    EXPECT_EQ(sentences[1], (Texts{"How", "are", "you", "?", "zxjCR"}));
}

}  // namespace
}  // namespace pennaro
