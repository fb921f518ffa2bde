// The basic chain over the bundled data: the word records of everyday
// sentences, and characters the engine cannot read kept in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BundledCoreTest.h"
#include "ChainOverText.h"
#include "EverydaySentences.h"
#include "engine/common/CompoundTokenDatabase.h"
#include "engine/ej/service/TranslationOptions.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

class BundledChainTest : public testing::BundledCoreTest {
protected:
    std::unique_ptr<testing::ChainOverText> Translate(const std::u16string& text) {
        const CoreTables tables = Tables();
        auto run = std::make_unique<testing::ChainOverText>(text, DefaultDecorePrefs(data_->dictionaries), tables);
        run->chain.RunWithOptions();
        return run;
    }
};

TEST_F(BundledChainTest, RecordsCoverTheirWordsExactly) {
    for (const auto& sentence : testing::EverydaySentences()) {
        const std::string name(sentence.text.begin(), sentence.text.end());
        SCOPED_TRACE(name);
        auto run = Translate(sentence.text);
        // Each sentence's Japanese words are the Word tokens before its end.
        std::vector<TokenId> words;
        std::size_t translated = 0;
        for (const auto& token : run->end.tokens) {
            const unsigned type = TokenTypeOf(token.id);
            if (type == TokenType::Word) words.push_back(token.id);
            if (type != TokenType::EndOfSentence) continue;
            std::vector<TokenId> components;
            ASSERT_TRUE(run->chain.SentenceTokens().GetComponents(token.id, components));
            const auto& records = run->chain.Alignments().at(TokenSerialOf(token.id));
            if (!records.empty()) ++translated;
            std::map<TokenId, std::size_t> named;
            for (const CoreWordRecord& record : records) {
                for (TokenId source : record.sourceTokens)
                    EXPECT_NE(std::find(components.begin(), components.end(), source), components.end());
                for (TokenId target : record.targetTokens) {
                    EXPECT_NE(std::find(words.begin(), words.end(), target), words.end());
                    ++named[target];
                }
            }
            // A word lies wholly inside every record that covers it: the
            // record spans join up to exactly the words they name.
            for (const CoreWordRecord& record : records) {
                for (std::size_t i = 1; i < record.targetTokens.size(); ++i) {
                    const auto a = std::find(words.begin(), words.end(), record.targetTokens[i - 1]);
                    const auto b = std::find(words.begin(), words.end(), record.targetTokens[i]);
                    EXPECT_EQ(b - a, 1);  // consecutive words, no gap left out
                }
            }
            words.clear();
        }
        EXPECT_GE(translated, 1u);
    }
}

TEST_F(BundledChainTest, CharactersWithoutACodePageFormAreKept) {
    const struct {
        std::u16string text;
        std::u16string kept;
    } rows[] = {
        {u"I like \U0001F363.", u"\U0001F363"},
        {u"I read the книга.", u"книга"},
        {u"I read a \uFFFD book.", u"\uFFFD"},
        {u"I like the garçon.", u"garçon"},
        {u"It is \U0001F363 \uFFFD.", u"\U0001F363 \uFFFD"},
    };
    for (const auto& row : rows) {
        auto run = Translate(row.text);
        const std::u16string out = run->Output();
        const std::string name = ConvertWideToNarrow(row.text, 65001) + " -> " + ConvertWideToNarrow(out, 65001);
        EXPECT_NE(out.find(row.kept), std::u16string::npos) << name;
        EXPECT_EQ(out.find(u'?'), std::u16string::npos) << name;
        EXPECT_EQ(out.find(u'？'), std::u16string::npos) << name;
        // It was translated, not handed on as it came.
        EXPECT_NE(out, row.text) << name;
    }
}

}  // namespace
}  // namespace pennaro
