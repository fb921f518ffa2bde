/*
 * Runs English text through the tokenizer chain and the sentence tokenizer together and compares
 * the token texts that come out. The chain hands over the ids of one sentence at a time, and a
 * fresh sentence tokenizer, tied to the chain's allocator and texts, turns them into tokens. One
 * test walks a shared table of sentences; the other shows a line end starting a new sentence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/EnglishTokenizerChain.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/SentenceTokenizer.h"
#include "EverydaySentences.h"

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
    for (const auto& row : testing::EverydaySentences()) {
        const auto sentences = CoreTokens(row.text);
        // Has to stop on a wrong count, since the next line reads sentences[0].
        ASSERT_EQ(sentences.size(), 1u);
        // The text is narrowed unit by unit for the message, so only ASCII rows print legibly.
        EXPECT_EQ(sentences[0], row.coreTokens) << std::string(row.text.begin(), row.text.end());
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
