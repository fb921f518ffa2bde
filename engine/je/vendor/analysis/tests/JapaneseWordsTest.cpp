/*
 * Checks the words that JapaneseAnalyzer makes of a sentence, and in each test also passes them
 * through the engine's contract checker. The first test fixes the texts and labels of short
 * sentences, the second the handling of blanks and marker spans, and the third takes a longer text
 * through NextSentence one sentence at a time, as the library's callers do. Words are code page
 * 932, so they are turned into UTF-8 where they are compared with the table.
 */
#include "engine/je/vendor/analysis/JapaneseWords.h"

#include <gtest/gtest.h>

#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "platform/testsupport/Sjis.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {
namespace {

using test::Sjis;

// The words of a sentence as the library will hand them to the engine: a
// result whose source words the contract checker accepts.
std::vector<std::string> ContractProblems(const std::string& sentence, const std::vector<JapaneseWord>& words) {
    // The entries point into the strings of the words without owning them, so the check has to run
    // while the words are alive.
    std::vector<VendorSourceWord> sourceWords;
    std::uint32_t id = 1;
    for (const JapaneseWord& word : words)
        sourceWords.push_back({id++, word.text.c_str(), 0, word.label.c_str(), 0});
    // The array is passed without a count; this entry tells the checker where it ends.
    sourceWords.push_back({VMT_END_OF_WORDS, nullptr, 0, nullptr, 0});
    const VendorTargetWord noTargets[] = {{0, nullptr, 0, 0, nullptr, 0, 0, 0, 0}};
    const VendorDictionaryTag noTags[] = {{"", ""}};
    VendorSentenceResult result{};
    result.source = sentence.c_str();
    result.translation = "";
    result.sourceWords = sourceWords.data();
    result.targetWords = noTargets;
    result.dictionaryTags = noTags;
    return testing::CheckSentenceResult(result);
}

std::string EncodeUtf8(const std::string& cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or("") : "";
}

// "text/label text/label ...", UTF-8.
std::string Describe(const std::vector<JapaneseWord>& words) {
    std::string text;
    for (const JapaneseWord& word : words) {
        if (!text.empty()) text += ' ';
        // A word without a label ends in a bare slash, as "。/" does in the table.
        text += EncodeUtf8(word.text) + "/" + EncodeUtf8(word.label);
    }
    return text;
}

TEST(JapaneseWords, WordsAndLabels) {
    // The analyzer is called here without the splitter, so the sentences are written as normalised
    // text, with full-width digits and letters.
    const struct {
        const char* sentence;
        const char* words;
    } cases[] = {
        {"猫が魚を食べた。", "猫/名 が/機能 魚/名 を/機能 食べ/下一 た/機能 。/"},
        {"彼は本を見る。", "彼/名 は/機能 本/名 を/機能 見る/上一 。/"},
        {"学校へ行きます。", "学校/名 へ/機能 行き/五段 ます/機能 。/"},
        {"東京で勉強する。", "東京/固名 で/機能 勉強/サ名 する/さ変 。/"},
        {"友達が来た。", "友達/名 が/機能 来/か変 た/機能 。/"},
        {"とても静かな部屋", "とても/副 静か/形動 な/機能 部屋/名"},
        {"高い山", "高い/形 山/名"},
        {"しかし、この本", "しかし/接続 、/ この/連体 本/名"},
        {"１，２００．５円です", "１，２００．５/名 円/別尾 です/機能"},
        {"ＩＢＭのグーグルプレックスフォン", "ＩＢＭ/固名 の/機能 グーグルプレックスフォン/名"},
    };
    JapaneseAnalyzer analyzer;
    for (const auto& c : cases) {
        const std::string sentence = Sjis(c.sentence);
        const std::vector<JapaneseWord> words = analyzer.Words(sentence);
        EXPECT_EQ(Describe(words), c.words);
        EXPECT_EQ(ContractProblems(sentence, words), std::vector<std::string>()) << c.sentence;
    }
}

TEST(JapaneseWords, BlanksAndMarkerSpansAreWordsOfTheirOwn) {
    JapaneseAnalyzer analyzer;
    // The marker bytes are joined on after the conversion, as they are code page 932 already. The
    // span holds 犬 and が, which would be two words outside it but must come back as one.
    const std::string sentence = Sjis("猫\u3000と\t") + "\x81\xB2" + Sjis("犬が") + "\x81\xB3" + Sjis("いる");
    const std::vector<JapaneseWord> words = analyzer.Words(sentence);
    std::string joined;
    int spans = 0;
    for (const JapaneseWord& word : words) {
        joined += word.text;
        if (word.markerSpan) {
            ++spans;
            EXPECT_EQ(word.text, "\x81\xB2" + Sjis("犬が") + "\x81\xB3");
        }
    }
    // Shows that the U+3000 and the TAB, which mecab passes over, are not lost.
    EXPECT_EQ(joined, sentence);
    EXPECT_EQ(spans, 1);
    EXPECT_EQ(ContractProblems(sentence, words), std::vector<std::string>());
}

TEST(JapaneseWords, EverySentenceOfATextKeepsTheContract) {
    const std::string text = Sjis(
        "  今日は晴れです。明日は雨が降るでしょう！\r\n本当ですか？「はい。」と答えた。\r\n\r\n"
        "ｶﾀｶﾅとABCの文、─区切り─\tタブ");
    JapaneseAnalyzer analyzer;
    int sentences = 0;
    for (std::size_t at = 0;;) {
        const SourceSentence sentence = NextSentence(text, at);
        if (sentence.normalised.empty()) break;
        ++sentences;
        EXPECT_EQ(ContractProblems(sentence.normalised, analyzer.Words(sentence.normalised)),
                  std::vector<std::string>());
        at = sentence.end;
    }
    // The first line gives two sentences. The next gives three: 本当ですか？ ends before the opening
    // bracket, 「はい。」 keeps its closing one, and と答えた。 follows. The last line is the sixth; its
    // comma and TAB do not cut it, being far below the length limit.
    EXPECT_EQ(sentences, 6);
}

}  // namespace
}  // namespace pennaro::je
