// The row-and-cell arithmetic of the converter, checked cell by cell against
// the C library's SHIFT_JIS, EUC-JP and ISO-2022-JP conversions over every
// JIS X 0208 character the library defines.
#include <gtest/gtest.h>

#include <string>

#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/tests/IconvReference.h"

namespace pennaro {
namespace {

using testing::Iconv;

std::string Str(const ByteArray& bytes) { return BytesToString(bytes); }

TEST(JapaneseIconvAgreementTest, EveryJisX0208CellConvertsAsTheReferenceDoes) {
    int defined = 0;
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            // Both EUC-JP bytes are 0xA0 plus the row or cell number: row 38, cell 92 gives C6 FC,
            // which is 日.
            const std::string euc{static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
            const auto unicode = Iconv("EUC-JP", "UTF-8", euc);
            // Some of the 8836 cells hold no character. The library cannot convert those, so there
            // is nothing to compare the converter with.
            if (!unicode) continue;
            ++defined;
            const auto sjis = Iconv("UTF-8", "SHIFT_JIS", *unicode);
            const auto jis = Iconv("UTF-8", "ISO-2022-JP", *unicode);
            // Both results are dereferenced below, so a missing one has to stop the test here. The
            // fatal form also means a broken rule is reported for one cell and not for thousands.
            ASSERT_TRUE(sjis && jis) << row << '-' << cell;
            // Checks the reference before the converter: ESC $ B opens the two-byte set, the pair
            // is row and cell plus 0x20, and ESC ( B returns to ASCII. Row 38, cell 92 becomes
            // "F|".
            ASSERT_EQ(*jis, std::string("\x1b$B") + char(0x20 + row) + char(0x20 + cell) + "\x1b(B")
                << row << '-' << cell;

            JapaneseCodeConverter c;
            const ByteArray eucBytes = StringToBytes(euc);
            ByteArray out;
            c.EucToShiftJis(eucBytes, out);
            ASSERT_EQ(Str(out), *sjis) << row << '-' << cell;
            out.clear();
            c.EucToJis(eucBytes, out);
            ASSERT_EQ(Str(out), *jis) << row << '-' << cell;
            out.clear();
            c.ToEuc(StringToBytes(*sjis), out, JapaneseCode::ShiftJis);
            ASSERT_EQ(Str(out), euc) << row << '-' << cell;
            out.clear();
            c.ToEuc(StringToBytes(*jis), out, JapaneseCode::Jis);
            ASSERT_EQ(Str(out), euc) << row << '-' << cell;

            // The whole conversions with the code given.
            out.clear();
            // The code is named because one pair is too short to detect: A4 A2 is あ in EUC-JP but
            // also two half-width characters in Shift_JIS.
            c.ToShiftJis(eucBytes, out, JapaneseCode::EucJp);
            ASSERT_EQ(Str(out), *sjis) << row << '-' << cell;
            out.clear();
            c.ToShiftJis(StringToBytes(*jis), out, JapaneseCode::Jis);
            ASSERT_EQ(Str(out), *sjis) << row << '-' << cell;
            out.clear();
            c.ToJis(StringToBytes(*sjis), out, JapaneseCode::ShiftJis);
            ASSERT_EQ(Str(out), *jis) << row << '-' << cell;
            out.clear();
            c.ToJis(eucBytes, out, JapaneseCode::EucJp);
            ASSERT_EQ(Str(out), *jis) << row << '-' << cell;
        }
    }
    // Without this floor, a library lacking the tables would skip every cell and the test would
    // pass having compared nothing.
    EXPECT_GE(defined, 6879);  // the characters of JIS X 0208
}

TEST(JapaneseIconvAgreementTest, DetectionPicksTheCodeOfEachSample) {
    const std::string utf8 =
        "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xaf Monday "
        "\xe3\x81\xab\xe5\xa4\x89\xe6\x9b\xb4\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82"
        "\n\xe3\x82\x88\xe3\x82\x8d\xe3\x81\x97\xe3\x81\x8f\xe3\x81\x8a\xe9\xa1\x98\xe3\x81\x84\xe3\x81\x97"
        "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82\n";
    const auto sjis = Iconv("UTF-8", "SHIFT_JIS", utf8);
    const auto euc = Iconv("UTF-8", "EUC-JP", utf8);
    // The sample mixes Japanese, ASCII and line feeds, so the converter must switch sets at the
    // same places as the library to match this.
    const auto jis = Iconv("UTF-8", "ISO-2022-JP", utf8);
    ASSERT_TRUE(sjis && euc && jis);
    const struct {
        const std::string* text;
        JapaneseCode code;
    } cases[] = {{&*sjis, JapaneseCode::ShiftJis}, {&*euc, JapaneseCode::EucJp}, {&*jis, JapaneseCode::Jis}};
    for (const auto& c : cases) {
        JapaneseCodeConverter converter;
        // Detect is none of the expected answers, so a call that left the variable alone would
        // fail the comparison.
        JapaneseCode code = JapaneseCode::Detect;
        ASSERT_TRUE(converter.DetectCode(StringToBytes(*c.text), code));
        EXPECT_EQ(code, c.code);
        ByteArray out;
        // No code is passed, so the converter has to find it. The sample that is already Shift_JIS
        // must come back unchanged.
        ASSERT_TRUE(converter.ToShiftJis(StringToBytes(*c.text), out));
        EXPECT_EQ(Str(out), *sjis);
        out.clear();
        ASSERT_TRUE(converter.ToJis(StringToBytes(*c.text), out));
        EXPECT_EQ(Str(out), *jis);
    }
}

}  // namespace
}  // namespace pennaro
