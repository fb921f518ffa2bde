#include "platform/text/TextConversions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

// 日本語テキスト and its code page 932 bytes.
const std::u16string kJapanese = u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8";
const std::string kJapaneseCp932 = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67";

TEST(TextConversions, NullPointersGiveEmptyText) {
    EXPECT_EQ(ConvertWideToCp932String(nullptr), "");
    EXPECT_EQ(ConvertCp932ToWideString(nullptr), u"");
    std::string narrow = "old";
    ConvertWideToCp932Into(narrow, nullptr);
    EXPECT_EQ(narrow, "");
    std::u16string wide = u"old";
    ConvertCp932ToWideInto(wide, nullptr);
    EXPECT_EQ(wide, u"");
}

TEST(TextConversions, JapaneseRoundTripsThroughCp932) {
    EXPECT_EQ(ConvertWideToCp932String(kJapanese.c_str()), kJapaneseCp932);
    EXPECT_EQ(ConvertCp932ToWideString(kJapaneseCp932.c_str()), kJapanese);
    EXPECT_EQ(ConvertNarrowToWide(kJapaneseCp932, 932), kJapanese);
    EXPECT_EQ(ConvertWideToNarrow(kJapanese, 932), kJapaneseCp932);
}

TEST(TextConversions, AccentedLettersReachTheEngineAsBaseLetters) {
    EXPECT_EQ(ConvertWideToCp932String(u"caf\u00E9"), "cafe");
    EXPECT_EQ(ConvertWideToNarrowAnsi(u"na\u00EFve \u2013 \u201Cquoted\u201D"),
              "naive - \x81\x67quoted\x81\x68");
}

TEST(TextConversions, ResultsStopAtAnEmbeddedZero) {
    const std::string narrow("\x82\xA0" "b\0cd", 5);
    const std::u16string wide(u"\u3042b\0cd", 5);
    EXPECT_EQ(ConvertNarrowToWide(narrow, 932), u"\u3042b");
    EXPECT_EQ(ConvertNarrowToWide(narrow, 65001), u"\uFFFD\uFFFDb");
    EXPECT_EQ(ConvertNarrowToWideAnsi(narrow), u"\u3042b");
    EXPECT_EQ(ConvertWideToNarrow(wide, 932), "\x82\xA0" "b");
    EXPECT_EQ(ConvertWideToNarrow(wide, 1252), "?b");
    EXPECT_EQ(ConvertWideToNarrowAnsi(wide), "\x82\xA0" "b");
    // A lead byte right before the zero has no trail byte.
    EXPECT_EQ(ConvertNarrowToWideAnsi(std::string("a\x81\0\x40", 4)), u"a\u30FB");
}

TEST(TextConversions, CodePageZeroIsTheAnsiCodePage) {
    const std::string narrow = kJapaneseCp932 + "\x5C\xB1\x87\x90";
    const std::u16string wide = kJapanese + u"\u00A5\u2252\u00E9";
    for (unsigned codePage : {0u, GetACP(), 932u}) {
        EXPECT_EQ(ConvertNarrowToWide(narrow, codePage), ConvertNarrowToWideAnsi(narrow));
        EXPECT_EQ(ConvertWideToNarrow(wide, codePage), ConvertWideToNarrowAnsi(wide));
    }
    EXPECT_EQ(ConvertNarrowToWideAnsi(narrow), ConvertCp932ToWideString(narrow.c_str()));
    EXPECT_EQ(ConvertWideToNarrowAnsi(wide), ConvertWideToCp932String(wide.c_str()));
}

TEST(TextConversions, TenThousandAndOneCharactersConvertLikeTenThousand) {
    std::string narrowUnits;
    std::u16string wideUnits;
    for (int i = 0; i < 3333; ++i) {
        narrowUnits += "\x82\xA0" "a";  // 9999 bytes
        wideUnits += u"\u3042a";          // 6666 characters
    }
    // 10000 and 10001 bytes.
    for (const std::string tail : {"x", "xy"}) {
        const std::string narrow = narrowUnits + tail;
        const std::u16string expected = wideUnits + std::u16string(tail.begin(), tail.end());
        EXPECT_EQ(ConvertNarrowToWideAnsi(narrow), expected) << narrow.size();
        EXPECT_EQ(ConvertNarrowToWide(narrow, 932), expected) << narrow.size();
        EXPECT_EQ(ConvertCp932ToWideString(narrow.c_str()), expected) << narrow.size();
    }
    // 10000 and 10001 characters.
    std::u16string wide;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        wide += u"\u3042\u00E9";
        expected += "\x82\xA0" "e";
    }
    for (const std::u16string tail : {u"", u"x"}) {
        const std::u16string text = wide + tail;
        const std::string narrow = expected + std::string(tail.begin(), tail.end());
        EXPECT_EQ(ConvertWideToNarrowAnsi(text), narrow) << text.size();
        EXPECT_EQ(ConvertWideToNarrow(text, 932), narrow) << text.size();
        EXPECT_EQ(ConvertWideToCp932String(text.c_str()), narrow) << text.size();
    }
}

TEST(TextConversions, UnsupportedCodePageGivesEmptyText) {
    EXPECT_EQ(ConvertNarrowToWide("abc", 437), u"");
    EXPECT_EQ(ConvertWideToNarrow(u"abc", 437), "");
}

}  // namespace
}  // namespace pennaro
