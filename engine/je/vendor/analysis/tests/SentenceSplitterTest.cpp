#include "engine/je/vendor/analysis/SentenceSplitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/Sjis.h"

namespace pennaro::je {
namespace {

using test::Sjis;

// Every sentence of a text, normalised.
std::vector<std::string> Sentences(const std::string& source) {
    std::vector<std::string> sentences;
    for (std::size_t at = 0;;) {
        const SourceSentence sentence = NextSentence(source, at);
        if (sentence.normalised.empty()) return sentences;
        sentences.push_back(sentence.normalised);
        EXPECT_GT(sentence.end, at);
        at = sentence.end;
    }
}

TEST(SentenceSplitter, EndsNormalisesAndSkipsLeadingBlanks) {
    const std::string markerSpan = "\x81\xB2" "abc\x81\x42" "\x81\xB3";
    const struct {
        std::string source;
        std::vector<std::string> sentences;
    } cases[] = {
        {Sjis("猫です。犬です。"), {Sjis("猫です。"), Sjis("犬です。")}},
        {Sjis("本当！嘘？ええ"), {Sjis("本当！"), Sjis("嘘？"), Sjis("ええ")}},
        {Sjis("「行く。」と言った。"), {Sjis("「行く。」"), Sjis("と言った。")}},
        {Sjis("『何？』（本当！）次"), {Sjis("『何？』"), Sjis("（本当！）"), Sjis("次")}},
        {Sjis("ええ！？そう"), {Sjis("ええ！？"), Sjis("そう")}},
        {Sjis("ASCII!ok?"), {Sjis("ＡＳＣＩＩ！"), Sjis("ｏｋ？")}},
        {Sjis("3.14です. 次"), {Sjis("３．１４です．"), Sjis("次")}},
        {Sjis("ｶﾞｲﾄﾞ a\tb"), {Sjis("カ゛イト゛\u3000ａ\tｂ")}},
        {Sjis("罫線─です"), {Sjis("罫線－です")}},
        {Sjis("一行目\r\n二行目。"), {Sjis("一行目二行目。")}},
        {Sjis("段落一\r\n\r\n段落二"), {Sjis("段落一"), Sjis("段落二")}},
        {Sjis("段落一\n \u3000\n段落二"), {Sjis("段落一"), Sjis("段落二")}},
        {Sjis(" \u3000\t\r\n始まり。"), {Sjis("始まり。")}},
        {Sjis("終わりのない文"), {Sjis("終わりのない文")}},
        {Sjis("。。。"), {Sjis("。。。")}},
        {Sjis("、、"), {Sjis("、、")}},
        {"x" + markerSpan + Sjis("です。"), {Sjis("ｘ") + "\x81\xB2" + Sjis("ａｂｃ。") + "\x81\xB3" + Sjis("です。")}},
        {Sjis(" \u3000"), {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Sentences(c.source), c.sentences) << c.source;
}

TEST(SentenceSplitter, LongRunsAreCutAtTheLimit) {
    const std::string kanji = Sjis("字");
    auto repeat = [&](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += kanji;
        return text;
    };
    // 1,000 characters are one sentence.
    EXPECT_EQ(Sentences(repeat(1000)), std::vector<std::string>{repeat(1000)});
    // 1,001 without a comma: cut at 1,000.
    EXPECT_EQ(Sentences(repeat(1001)), (std::vector<std::string>{repeat(1000), repeat(1)}));
    // With a comma: cut after it.
    const std::string comma = Sjis("、");
    EXPECT_EQ(Sentences(repeat(600) + comma + repeat(400)),
              (std::vector<std::string>{repeat(600) + comma, repeat(400)}));
    // A marker span is never cut.
    const std::string span = "\x81\xB2" + repeat(10) + "\x81\xB3";
    const std::vector<std::string> withSpan = Sentences(repeat(995) + span);
    ASSERT_EQ(withSpan.size(), 2u);
    EXPECT_EQ(withSpan[1], span);
}

TEST(SentenceSplitter, NormalisedTextOfAWholeText) {
    EXPECT_EQ(NormalisedText(Sjis("a ｱ\r\n─。")), Sjis("ａ\u3000ア－。"));
}

}  // namespace
}  // namespace pennaro::je
