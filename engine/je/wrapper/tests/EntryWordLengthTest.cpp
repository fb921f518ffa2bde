#include <gtest/gtest.h>

#include <string>

#include "engine/je/wrapper/EntryWordLength.h"

namespace pennaro::je {
namespace {

TEST(EntryWordLengthTest, WordsOfThirtyNineBytesAtMost) {
    const std::u16string kanji10(10, u'語');
    const struct {
        const char* what;
        std::u16string text;
        bool overlong;
    } cases[] = {
        {"empty", u"", false},
        {"39 letters", std::u16string(39, u'a'), false},
        {"40 letters", std::u16string(40, u'a'), true},
        {"20 kanji are 40 bytes", kanji10 + kanji10, true},
        {"19 kanji and a letter are 39 bytes", std::u16string(19, u'語') + u"a", false},
        {"two words of 10 kanji", kanji10 + u" " + kanji10, false},
        {"a long second word", u"short " + std::u16string(40, u'b'), true},
        {"39 and 39", std::u16string(39, u'a') + u" " + std::u16string(39, u'b'), false},
        {"two spaces make an empty word", std::u16string(39, u'a') + u"  " + std::u16string(39, u'b'), false},
        {"a trailing space", std::u16string(40, u'a') + u" ", true},
        {"spaces only", u"   ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasOverlongWord(c.text), c.overlong) << c.what;
}

}  // namespace
}  // namespace pennaro::je
