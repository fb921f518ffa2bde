// The code page 932 mapping as a whole: which codes decode to what, which
// code each character encodes to, and how duplicated codes normalise.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

constexpr char16_t kInvalid = 0x30FB;  // what unassigned codes decode to
constexpr unsigned kMiddleDotCode = 0x8145;  // the code that genuinely is U+30FB

std::string CodeBytes(unsigned code) {
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

unsigned CodeOf(const std::string& bytes) {
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2)
        return static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
    return 0xFFFFFFFF;
}

std::string Hex(unsigned v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

// Every code that decodes to a single character other than the replacement.
const std::map<unsigned, char16_t>& AssignedCodes() {
    static const std::map<unsigned, char16_t> codes = [] {
        std::map<unsigned, char16_t> result;
        auto consider = [&](unsigned code) {
            std::u16string wide = DecodeCodePage(CodeBytes(code), kCodePageShiftJis).value();
            if (wide.size() == 1 && (wide[0] != kInvalid || code == kMiddleDotCode))
                result[code] = wide[0];
        };
        for (unsigned byte = 0; byte < 0x100; ++byte)
            if (!IsDBCSLeadByte(static_cast<unsigned char>(byte))) consider(byte);
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsDBCSLeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                if (IsShiftJisTrailByte(static_cast<unsigned char>(trail)))
                    consider(lead << 8 | trail);
        }
        return result;
    }();
    return codes;
}

unsigned EncodeOne(char16_t c) {
    return CodeOf(EncodeCodePage(std::u16string(1, c), kCodePageShiftJis).value());
}

TEST(Cp932Mapping, AssignsEveryCodeOfTheWindowsRepertoire) {
    size_t singles = 0, doubles = 0;
    for (const auto& [code, c] : AssignedCodes()) (code < 0x100 ? singles : doubles)++;
    // JIS X 0208 (6879), NEC row 13 (83), NEC-selected IBM extensions (374),
    // IBM extensions (388) and the user-defined area (1880).
    EXPECT_EQ(doubles, 9604u);
    // ASCII, half-width katakana, and 0x80, 0xA0, 0xFD-0xFF.
    EXPECT_EQ(singles, 128u + 63u + 5u);
}

TEST(Cp932Mapping, DecodesLandmarkCodes) {
    const struct {
        unsigned code;
        char16_t expected;
    } cases[] = {
        {0x5C, u'\\'},   {0x7E, u'~'},    {0x80, 0x0080},  {0xA0, 0xF8F0},  {0xA1, 0xFF61},
        {0xDF, 0xFF9F},  {0xFD, 0xF8F1},  {0xFE, 0xF8F2},  {0xFF, 0xF8F3},  {0x8140, 0x3000},
        {0x815C, 0x2015}, {0x815F, 0xFF3C}, {0x8160, 0xFF5E}, {0x8161, 0x2225}, {0x817C, 0xFF0D},
        {0x8191, 0xFFE0}, {0x8192, 0xFFE1}, {0x81CA, 0xFFE2}, {0x82A0, 0x3042}, {0x8341, 0x30A2},
        {0x889F, 0x4E9C}, {0x8740, 0x2460}, {0xED40, 0x7E8A}, {0xFA40, 0x2170}, {0xFC4B, 0x9ED1},
        {0xF040, 0xE000}, {0xF9FC, 0xE757},
    };
    for (const auto& c : cases) {
        auto it = AssignedCodes().find(c.code);
        ASSERT_NE(it, AssignedCodes().end()) << Hex(c.code);
        EXPECT_EQ(it->second, c.expected) << Hex(c.code);
    }
}

TEST(Cp932Mapping, WideToNarrowToWideIsTheIdentityOnEveryDecodedCharacter) {
    std::map<char16_t, unsigned> firstCodeOf;
    for (const auto& [code, c] : AssignedCodes()) firstCodeOf.emplace(c, code);
    for (const auto& [c, code] : firstCodeOf) {
        std::u16string wide(1, c);
        std::string narrow = EncodeCodePage(wide, kCodePageShiftJis).value();
        EXPECT_EQ(DecodeCodePage(narrow, kCodePageShiftJis).value(), wide)
            << "U+" << Hex(c) << " first decoded from " << Hex(code);
    }
}

// Characters that Windows encodes into code page 932 although no code
// decodes to them; they come back as the character the code stands for.
TEST(Cp932Mapping, OneWayMappings) {
    const struct {
        char16_t c;
        unsigned code;
    } cases[] = {
        {0x00A5, 0x5C},   {0x203E, 0x7E},   {0x2016, 0x8161}, {0x301C, 0x8160},
        {0x2212, 0x817C}, {0x2014, 0x815C}, {0x00A2, 0x8191}, {0x00A3, 0x8192},
        {0x00AC, 0x81CA}, {0x00A6, 0xFA55},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssignedCodes().count(c.code), 1u) << Hex(c.code);
        EXPECT_EQ(EncodeOne(c.c), c.code) << "U+" << Hex(c.c);
        EXPECT_NE(AssignedCodes().at(c.code), c.c);
    }
}

// Codes whose character has another code that Windows prefers: the JIS X
// 0208 rows first, then NEC row 13, then the IBM extensions; the
// NEC-selected IBM extension rows (0xED, 0xEE) are never produced.
TEST(Cp932Mapping, NarrowToWideToNarrowNormalisesDuplicatedRows) {
    const std::map<unsigned, unsigned> normalised = {
        // NEC row 13 against JIS X 0208 row 2
        {0x8790, 0x81E0}, {0x8791, 0x81DF}, {0x8792, 0x81E7}, {0x8795, 0x81E3},
        {0x8796, 0x81DB}, {0x8797, 0x81DA}, {0x879A, 0x81E6}, {0x879B, 0x81BF},
        {0x879C, 0x81BE},
        // IBM extensions against JIS X 0208 and NEC row 13
        {0xFA4A, 0x8754}, {0xFA4B, 0x8755}, {0xFA4C, 0x8756}, {0xFA4D, 0x8757},
        {0xFA4E, 0x8758}, {0xFA4F, 0x8759}, {0xFA50, 0x875A}, {0xFA51, 0x875B},
        {0xFA52, 0x875C}, {0xFA53, 0x875D}, {0xFA54, 0x81CA}, {0xFA58, 0x878A},
        {0xFA59, 0x8782}, {0xFA5A, 0x8784}, {0xFA5B, 0x81E6},
        // NEC-selected IBM extensions
        {0xED40, 0xFA5C}, {0xED41, 0xFA5D}, {0xEEEC, 0xFC4B},
        {0xEEEF, 0xFA40}, {0xEEF8, 0xFA49}, {0xEEF9, 0x81CA}, {0xEEFA, 0xFA55},
        {0xEEFB, 0xFA56}, {0xEEFC, 0xFA57},
    };
    for (const auto& [code, c] : AssignedCodes()) {
        unsigned back = EncodeOne(c);
        auto expected = normalised.find(code);
        if (expected != normalised.end()) {
            EXPECT_EQ(back, expected->second) << Hex(code);
        } else if (code >= 0xED40 && code <= 0xEEFC) {
            EXPECT_GE(back, 0xFA40u) << Hex(code);
            EXPECT_LE(back, 0xFC4Bu) << Hex(code);
            EXPECT_EQ(AssignedCodes().at(back), c) << Hex(code);
        } else {
            EXPECT_EQ(back, code) << Hex(code);
        }
    }
}

}  // namespace
}  // namespace pennaro
