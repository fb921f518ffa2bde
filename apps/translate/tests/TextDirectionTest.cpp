/*
 * Checks how DirectionCounter tells Japanese text from English by counting the characters of each
 * script. Text goes in through Add, whole or in pieces, and the counts and the verdict are read
 * afterwards. Tags, comments, declarations and character references add to neither count.
 */
#include "apps/translate/TextDirection.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

struct DirectionCase {
    const char* name;
    std::u16string text;
    bool japanese;
    // kana takes in kanji too: 猫が魚を食べました。 gives 9, with the full stop left out.
    std::size_t kana, latin;
};

// Japanese has to outnumber Latin: 2 against 2 in ab猫犬 is not Japanese, nor is 0 against 0.
TEST(TextDirectionTest, ScriptsOutsideMarkupDecide) {
    const DirectionCase cases[] = {
        {"Japanese", u"猫が魚を食べました。", true, 9, 0},
        {"English", u"I read a book.", false, 0, 10},
        {"one Japanese word in English", u"I like sushi 寿司 very much.", false, 2, 18},
        {"a Latin word in Japanese", u"私はPCを使う。", true, 5, 2},
        {"even is English", u"ab猫犬", false, 2, 2},
        {"digits and punctuation only", u"123 -- !?", false, 0, 0},
        {"tags are skipped", u"<p class=\"x\">猫</p>", true, 1, 0},
        {"a Japanese page with Latin tags", u"<html><body><p>猫です</p></body></html>", true, 3, 0},
        {"comments are skipped", u"<!-- many English words here -->猫", true, 1, 0},
        {"a comment with > inside", u"<!-- a > b -->猫", true, 1, 0},
        {"references are skipped", u"&amp;&nbsp;&#x41;&#65;猫", true, 1, 0},
        {"a lone < and & are text", u"a < b & c", false, 0, 3},
        {"a declaration", u"<!DOCTYPE html>猫", true, 1, 0},
        {"full-width Latin", u"ＰＣ猫", false, 1, 2},
        {"half-width katakana", u"ﾈｺ", true, 2, 0},
    };
    for (const DirectionCase& c : cases) {
        DirectionCounter counter;
        counter.Add(c.text);
        EXPECT_EQ(counter.Japanese(), c.japanese) << c.name;
        EXPECT_EQ(counter.JapaneseCount(), c.kana) << c.name;
        EXPECT_EQ(counter.LatinCount(), c.latin) << c.name;
    }
}

TEST(TextDirectionTest, MarkupRunsAcrossPieces) {
    DirectionCounter counter;
    // The comment's end mark arrives as - and then ->, so the counter has to carry a half-read
    // mark from one Add to the next.
    for (const std::u16string piece : {u"<p class=", u"\"english words\">猫", u"<!-- more", u" words -", u"->犬"})
        counter.Add(piece);
    EXPECT_EQ(counter.JapaneseCount(), 2u);
    EXPECT_EQ(counter.LatinCount(), 0u);
    EXPECT_TRUE(counter.Japanese());
}

}  // namespace
}  // namespace pennaro
