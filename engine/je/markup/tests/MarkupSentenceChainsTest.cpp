#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/StringProducer.h"
#include "engine/je/markup/MarkupSentenceChains.h"
#include "engine/je/markup/tests/FakeChain.h"

namespace pennaro::je::testing {
namespace {

using Texts = std::vector<std::u16string>;

// The sentences of a page as the sentence-end chain cuts them.
Texts Sentences(const std::u16string& page) {
    StringProducer characters(nullptr, nullptr, page);
    SGMLEOSDetectorChain chain(&characters, "builtin://HTMLMarkup", nullptr, nullptr);
    PeriodSentenceEnder ender(chain.HTMLSentenceEnderStage(), &chain.TokenIds(), &chain.TokenTexts(), nullptr,
                              nullptr);
    chain.SetSentenceEnder(&ender);
    Texts sentences;
    do {
        std::u16string sentence = chain.GrabSentence();
        if (!sentence.empty()) sentences.push_back(std::move(sentence));
    } while (!chain.AtEnd());
    return sentences;
}

TEST(SGMLEOSDetectorChain, GrabsEachSentenceWithItsMarkupAsWritten) {
    EXPECT_EQ(Sentences(u"<p>猫&amp;犬<b>です</b>。魚。</p>"),
              (Texts{u"<p>", u"猫&amp;犬<b>です</b>。", u"魚。", u"</p>"}));
    EXPECT_TRUE(Sentences(u"").empty());
    // The sentences run together give the page, a folded region as written.
    for (const std::u16string page : {u"<html><body><p>猫です。<i>犬</i>です。</p>\n<!-- x --></body></html>",
                                      u"<p>猫<script>a<b</script>犬。</p>"}) {
        std::u16string joined;
        for (const std::u16string& s : Sentences(page)) joined += s;
        EXPECT_EQ(joined, page);
    }
}

Texts State(const std::u16string& text, const Texts& context = {}) {
    StringProducer characters(nullptr, nullptr, text);
    return ComputeHTMLState(characters, nullptr, context);
}

TEST(ComputeHTMLState, GivesTheElementsOpenAtTheEndOfTheText) {
    EXPECT_EQ(State(u"<html><body><p>猫<b class=x>犬"), (Texts{u"<html>", u"<body>", u"<p>", u"<b class=x>"}));
    EXPECT_EQ(State(u"<html><body><p>猫</p><br>"), (Texts{u"<html>", u"<body>"}));
    EXPECT_EQ(State(u"</b>犬", {u"<html>", u"<b>"}), (Texts{u"<html>"}));
    EXPECT_TRUE(State(u"").empty());
}

}  // namespace
}  // namespace pennaro::je::testing
