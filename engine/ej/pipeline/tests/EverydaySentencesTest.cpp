// Everyday sentences through the chain over the bundled data in line mode:
// the core's tokens the sentence tokenizer makes of what the translator
// filter hands the core for each line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BundledCoreTest.h"
#include "ChainOverText.h"
#include "EverydaySentences.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/core/SentenceTokenizer.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

using Texts = std::vector<std::string>;

// Notes the core's tokens of every sentence it is given, by the serial
// number of the sentence's end; the sentence is then not translated.
class CoreTokensTranslator : public EtoJTranslator {
public:
    using EtoJTranslator::EtoJTranslator;
    std::map<std::uint32_t, Texts> coreTokens;

protected:
    AnalysedSentence AnalyseSentence(SentenceAnalysis&, const Dictionary_EX&,
                                     const SentenceSource& source) override {
        SentenceTokenizer tokenizer(source.allocator);
        tokenizer.SetTokenTexts(source.texts);
        std::vector<AnalysisToken> tokens;
        std::vector<TokenSpan> spans;
        std::vector<TokenPosSetting> settings;
        EXPECT_EQ(tokenizer.Tokenize(tokens, spans, settings, source.ids), TokenizeResult::Done);
        Texts texts;
        for (const auto& token : tokens) texts.push_back(token.text);
        coreTokens[TokenSerialOf(source.ids.back())] = texts;
        return {};
    }
};

class EverydaySentencesTest : public testing::BundledCoreTest {
protected:
    // The core's tokens of each sentence of the text, handed over as the
    // command line does in line mode: each line a chunk whose end ends a
    // sentence, its line end leading the next line.
    std::vector<Texts> CoreTokens(const std::u16string& text) {
        std::vector<testing::SourcePiece> pieces;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(u'\n', at + 1), text.size());
            const std::u16string line = text.substr(at, end - at);
            at = end;
            // The last line's end is not handed over.
            if (line == u"\n" && at == text.size()) break;
            pieces.push_back({0, line});
            pieces.push_back({TokenType::EndOfSentence, {}});
        }
        const CoreTables tables = Tables();
        testing::ChainOverText run(pieces, DefaultDecorePrefs(data_->dictionaries), tables);
        CoreTokensTranslator translator(tables);
        run.chain.SetTranslator(&translator);
        run.chain.RunWithOptions();
        std::vector<Texts> sentences;
        for (const auto& token : run.end.tokens) {
            if (TokenTypeOf(token.id) != TokenType::EndOfSentence) continue;
            const auto found = translator.coreTokens.find(TokenSerialOf(token.id));
            if (found != translator.coreTokens.end()) sentences.push_back(found->second);
        }
        return sentences;
    }
};

TEST_F(EverydaySentencesTest, ComeOutAsTheCoreExpects) {
    for (const auto& row : testing::EverydaySentences()) {
        const auto sentences = CoreTokens(row.text);
        ASSERT_EQ(sentences.size(), 1u) << std::string(row.text.begin(), row.text.end());
        EXPECT_EQ(sentences[0], row.coreTokens) << std::string(row.text.begin(), row.text.end());
    }
}

TEST_F(EverydaySentencesTest, EveryLineIsItsOwnSentence) {
    const auto sentences = CoreTokens(u"Hello.\nHow are you?\n");
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0], (Texts{"Hello", ".", "zxjCR"}));
    EXPECT_EQ(sentences[1], (Texts{"How", "are", "you", "?", "zxjCR"}));
}

}  // namespace
}  // namespace pennaro
