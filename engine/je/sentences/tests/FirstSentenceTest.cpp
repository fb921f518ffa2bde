#include <gtest/gtest.h>

#include "engine/common/StringProducer.h"
#include "engine/je/sentences/FirstSentence.h"
#include "engine/je/sentences/tests/DetectorRun.h"

namespace pennaro::je::testing {
namespace {

using Texts = std::vector<std::u16string>;

enum class Form { Plain, Html };

std::u16string First(Form form, const std::u16string& text, std::uint32_t start) {
    TokenIdAllocator ids;
    TokenTextTable texts;
    StringProducer source(&ids, &texts, text);
    return form == Form::Plain ? FirstSentenceText(source, start, ids, texts)
                               : FirstHTMLSentenceText(source, start, ids, texts, nullptr);
}

// The sentences found by stepping the offset along them, as a finder does.
Texts Walk(Form form, const std::u16string& text) {
    Texts sentences;
    std::uint32_t at = 0;
    for (int guard = 0; guard < 100; ++guard) {
        const std::u16string sentence = First(form, text, at);
        if (sentence.empty()) break;
        sentences.push_back(sentence);
        at += static_cast<std::uint32_t>(sentence.size());
    }
    return sentences;
}

TEST(FirstSentence, PlainTextByTheDetectorThatEndsAtBlankLines) {
    EXPECT_EQ(First(Form::Plain, u"猫です。犬です。", 0), u"猫です。");
    EXPECT_EQ(First(Form::Plain, u"猫です。犬です。", 4), u"犬です。");
    EXPECT_EQ(First(Form::Plain, u"猫です。犬です。", 8), u"");
    EXPECT_EQ(First(Form::Plain, u"猫です。犬です。", 50), u"");
    EXPECT_EQ(Walk(Form::Plain, u"一行\n\n「二行。」 三"), (Texts{u"一行", u"\n\n「二行。」", u" 三"}));
}

TEST(FirstSentence, AStartInsideATokenSkipsItWhole) {
    DetectorRun run;
    WordsProducer source(run.Tokens(u"猫です。犬です。", 3), &run.ids);  // 猫です|。犬で|す。
    EXPECT_EQ(FirstSentenceText(source, 1, run.ids, run.texts), u"。");
}

TEST(FirstSentence, HTMLSentencesHoldTheSourcesCharactersMarkupIncluded) {
    // A breaking tag is a sentence of its own (its text counts as content).
    EXPECT_EQ(First(Form::Html, u"<p>猫&amp;犬です。魚。</p>", 0), u"<p>");
    EXPECT_EQ(First(Form::Html, u"<p>猫&amp;犬です。魚。</p>", 3), u"猫&amp;犬です。");
    // Line feeds alone never end an HTML sentence; block structure does.
    EXPECT_EQ(First(Form::Html, u"<p>一\n\n二。</p>", 3), u"一\n\n二。");
    const std::u16string page = u"<html><body><p>一</p><p>二&lt;三。</p>\n<script>a<b</script><pre>四</pre></body></html>";
    std::u16string joined;
    const Texts sentences = Walk(Form::Html, page);
    for (const std::u16string& s : sentences) joined += s;
    EXPECT_EQ(joined, page);
    EXPECT_GE(sentences.size(), 3u);
}

}  // namespace
}  // namespace pennaro::je::testing
