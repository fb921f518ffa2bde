// Conversions by charset label: which labels are known, the incremental
// decoder fed in pieces, strict and replacing handling of bad input, and
// encoding with the best-fit rule.
#include "platform/text/CharsetConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

TEST(CharsetConversion, LabelsAreMatchedAsIconvKnowsThemWithTheMimeAliases) {
    const struct {
        const char* label;
        bool known;
    } cases[] = {
        {"iso-8859-2", true},      {"ISO-8859-2", true},     {"latin2", true},          {"ISO_8859-2", true},
        {"\"koi8-r\"", true},      {"'utf-8'", true},        {" utf-8 ", true},         {"x-sjis", true},
        {"cp932", true},           {"windows-31j", true},    {"csISO2022JP", true},     {"ks_c_5601-1987", true},
        {"gb2312", true},          {"big5", true},           {"euc-kr", true},          {"windows-1250", true},
        {"x-unknown-charset", false}, {"", false},           {"\"\"", false},           {"utf-8//TRANSLIT", false},
        {"iso-8859-1//IGNORE", false}, {"utf 8", false},     {"../etc", false},         {"utf-8\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsKnownCharset(c.label), c.known) << c.label;
}

struct Sample {
    const char* label;
    std::string bytes;
    std::u16string text;
};

const Sample kSamples[] = {
    {"big5", "\xa4\xa4\xa4\xe5\xb4\xfa\xb8\xd5\x20\x6f\x6b", u"中文測試 ok"},
    {"gb18030", "\xd6\xd0\xce\xc4\xb2\xe2\xca\xd4\x20\x94\x39\xfc\x36\x20\xa8\xa6", u"中文测试 \U0001F600 é"},
    {"euc-kr", "\xc7\xd1\xb1\xb9\xbe\xee\x20\x6f\x6b", u"한국어 ok"},
    {"utf-8", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\x20\xf0\x9f\x98\x80", u"日本語 \U0001F600"},
    {"iso-2022-jp",
     "\x1b\x24\x42\x46\x7c\x4b\x5c\x38\x6c\x1b\x28\x42\x20\x61\x62\x20\x1b\x24\x42\x25\x2b\x25\x4a\x1b\x28\x42",
     u"日本語 ab カナ"},
};

TEST(CharsetDecoder, AnySplitOfTheInputGivesTheWholeText) {
    for (const Sample& s : kSamples) {
        EXPECT_EQ(DecodeCharset(s.bytes, s.label), s.text) << s.label;
        for (size_t cut = 0; cut <= s.bytes.size(); ++cut) {
            CharsetDecoder decoder(s.label, CharsetDecoder::Mode::Strict);
            std::u16string out;
            ASSERT_TRUE(decoder.Feed(s.bytes.substr(0, cut), out)) << s.label << " cut " << cut;
            ASSERT_TRUE(decoder.Feed(s.bytes.substr(cut), out)) << s.label << " cut " << cut;
            ASSERT_TRUE(decoder.Finish(out)) << s.label << " cut " << cut;
            EXPECT_EQ(out, s.text) << s.label << " cut " << cut;
        }
        // One byte at a time.
        CharsetDecoder decoder(s.label, CharsetDecoder::Mode::Strict);
        std::u16string out;
        for (char byte : s.bytes) ASSERT_TRUE(decoder.Feed(std::string(1, byte), out)) << s.label;
        ASSERT_TRUE(decoder.Finish(out)) << s.label;
        EXPECT_EQ(out, s.text) << s.label;
    }
}

TEST(CharsetDecoder, InvalidInputFailsStrictlyAndIsReplacedOtherwise) {
    const struct {
        const char* label;
        std::string bytes;
        std::u16string replaced;
    } cases[] = {
        {"utf-8", "a\xff" "b", u"a\u30FBb"},
        {"euc-kr", "\xc7\xd1\xff ok", u"한\u30FB ok"},
        {"big5", "\xa4\xa4\xff\xa4\xe5", u"中\u30FB文"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCharset(c.bytes, c.label), std::nullopt) << c.label;
        CharsetDecoder strict(c.label, CharsetDecoder::Mode::Strict);
        std::u16string out;
        EXPECT_FALSE(strict.Feed(c.bytes, out)) << c.label;
        EXPECT_FALSE(strict.Finish(out)) << c.label;

        CharsetDecoder replacing(c.label, CharsetDecoder::Mode::Replacing);
        std::u16string text;
        EXPECT_TRUE(replacing.Feed(c.bytes, text)) << c.label;
        EXPECT_TRUE(replacing.Finish(text)) << c.label;
        EXPECT_EQ(text, c.replaced) << c.label;
    }
}

TEST(CharsetDecoder, ASequenceCutAtTheEndIsReported) {
    for (const auto& mode : {CharsetDecoder::Mode::Strict, CharsetDecoder::Mode::Replacing}) {
        CharsetDecoder decoder("utf-8", mode);
        std::u16string out;
        EXPECT_TRUE(decoder.Feed("ab\xe6\x97", out));
        EXPECT_FALSE(decoder.Finish(out));
        EXPECT_EQ(out, mode == CharsetDecoder::Mode::Strict ? u"ab" : u"ab\u30FB");
        // The decoder starts afresh after Finish.
        std::u16string next;
        EXPECT_TRUE(decoder.Feed("\xe6\x97\xa5", next));
        EXPECT_TRUE(decoder.Finish(next));
        EXPECT_EQ(next, u"日");
    }
    EXPECT_EQ(DecodeCharset("\xa4", "big5"), std::nullopt);
}

TEST(CharsetDecoder, AnUnknownLabelDecodesNothing) {
    CharsetDecoder decoder("x-unknown-charset", CharsetDecoder::Mode::Replacing);
    std::u16string out;
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_FALSE(decoder.Feed("abc", out));
    EXPECT_FALSE(decoder.Finish(out));
    EXPECT_EQ(DecodeCharset("abc", "x-unknown-charset"), std::nullopt);
    EXPECT_EQ(EncodeCharset(u"abc", "x-unknown-charset"), std::nullopt);
}

TEST(CharsetConversion, EncodingUsesTheBestFitThenQuestionMark) {
    const struct {
        const char* label;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"iso-8859-2", u"Zażółć", "\x5a\x61\xbf\xf3\xb3\xe6"},
        {"koi8-r", u"Съешь", "\xf3\xdf\xc5\xdb\xd8"},
        {"us-ascii", u"café ½", "cafe ?"},
        {"iso-8859-5", u"é日", "e?"},
        {"utf-8", u"日本", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"iso-2022-jp", u"日a", "\x1b$BF|\x1b(Ba"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeCharset(c.text, c.label), c.bytes) << c.label;
}

}  // namespace
}  // namespace pennaro
