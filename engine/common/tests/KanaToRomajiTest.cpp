#include "engine/common/KanaToRomaji.h"

#include <gtest/gtest.h>

#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

struct KanaCase {
    const char* kana;
    const char* plain;
    const char* digraphs;
};

TEST(KanaToRomaji, ConvertsByFirstMatchingRow) {
    const KanaCase cases[] = {
        {"かう", "kau", "kau"},
        {"きゃく", "kiaku", "kyaku"},  // small ゃ reads as a plain vowel alone
        {"カー", "ka:", "ka:"},
        {"ヴァ", "vuA", "vuA"},
        {"フヶ", "huKE", "huKE"},  // フ's second row is never reached
        {"しゃしん", "siasiN", "syasiN"},
        {"がっこう", "gaQkou", "gaQkou"},
        {"漢字とＡ1", "漢字toＡ1", "漢字toＡ1"},  // kanji, full-width and ASCII stay
        {"を", "wo", "wo"},
        {"ゐ", "ゐ", "ゐ"},  // not in any table: copied
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KanaToRomaji(Sjis(c.kana)).romaji, Sjis(c.plain)) << c.kana;
        EXPECT_EQ(KanaToRomajiWithDigraphs(Sjis(c.kana)).romaji, Sjis(c.digraphs)) << c.kana;
    }
}

TEST(KanaToRomaji, OffsetsMarkTheFirstByteOfEachPiece) {
    // 漢 (0) き (2) ゃ (4) く (6)
    auto plain = KanaToRomaji(Sjis("漢きゃく"));
    ASSERT_EQ(plain.romaji, Sjis("漢kiaku"));
    std::vector<std::uint32_t> expected(plain.romaji.size() + 1, 0);
    expected[2] = 2;
    expected[4] = 4;
    expected[5] = 6;
    plain.offsets.resize(expected.size());
    EXPECT_EQ(plain.offsets, expected);

    auto digraphs = KanaToRomajiWithDigraphs(Sjis("漢きゃく"));
    ASSERT_EQ(digraphs.romaji, Sjis("漢kyaku"));
    EXPECT_EQ(SourceOffsetOf(digraphs.offsets, 3), 2u);  // inside kya
    EXPECT_EQ(SourceOffsetOf(digraphs.offsets, 5), 6u);  // the u of ku
    EXPECT_EQ(SourceOffsetOf(digraphs.offsets, 1), 0u);
    EXPECT_GE(digraphs.offsets.size(), Sjis("漢きゃく").size() + 1);
}

TEST(KanaToRomaji, StringFormAppendsOneOffsetPerRomajiByte) {
    std::vector<std::uint32_t> offsets = {99};
    EXPECT_EQ(KanaToRomajiString(Sjis("あか"), &offsets), "aka");
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{99, 0, 2, 0}));
}

TEST(KanaToRomaji, MalformedLeadBytesAreSingleCharacters) {
    // A lead byte at the end, or before a zero byte, stands alone.
    EXPECT_EQ(KanaToRomaji(std::string("\x82\xa0\x82", 3)).romaji, std::string("a\x82", 2));
    EXPECT_EQ(KanaToRomaji(std::string("\x82\0a", 3)).romaji, std::string("\x82\0a", 3));
}

}  // namespace
}  // namespace pennaro
