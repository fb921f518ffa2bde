#include "platform/text/WidthConversion.h"

#include <array>
#include <optional>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {

namespace {
// Full-width forms of U+0021-U+007E start at U+FF01.
constexpr char16_t kFullWidthOffset = 0xFF01 - 0x21;

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// U+FF61-U+FF9F in order: the full-width forms of bytes 0xA1-0xDF.
constexpr char16_t kFullWidthKatakana[] =
    u"。「」、・ヲァィゥェォャュョッ"
    u"ーアイウエオカキクケコサシスセ"
    u"ソタチツテトナニヌネノハヒフヘ"
    u"ホマミムメモヤユヨラリルレロワ"
    u"ン゛゜";
static_assert(sizeof(kFullWidthKatakana) / sizeof(char16_t) == 0xDF - 0xA1 + 2);

char16_t WideFormOfByte(unsigned char byte) {
    if (byte == 0x20) return u'\u3000';
    if (byte > 0x20 && byte < 0x7F) return static_cast<char16_t>(byte + kFullWidthOffset);
    if (byte >= 0xA1 && byte <= 0xDF) return kFullWidthKatakana[byte - 0xA1];
    return 0;
}

// The double-byte form of every single byte that has one; empty otherwise.
using DoubleByteTable = std::array<std::string, 256>;

DoubleByteTable MakeDoubleByteTable() {
    DoubleByteTable table;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t wide = WideFormOfByte(static_cast<unsigned char>(byte));
        if (!wide) continue;
        const std::optional<std::string> narrow =
            EncodeCodePage(std::u16string_view(&wide, 1), kCodePageShiftJis);
        // Only a true double-byte code, never a replacement character.
        if (narrow && narrow->size() == 2 && IsDBCSLeadByte(static_cast<unsigned char>((*narrow)[0])))
            table[byte] = *narrow;
    }
    return table;
}

}  // namespace

std::string FullWidthFormCp932(std::string_view narrow) {
    static const DoubleByteTable table = MakeDoubleByteTable();
    std::string result;
    result.reserve(narrow.size() * 2);
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        const auto byte = static_cast<unsigned char>(narrow[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < narrow.size()) {
            result.append(narrow.substr(i, 2));
            ++i;
        } else if (!table[byte].empty()) {
            result += table[byte];
        } else {
            result += narrow[i];
        }
    }
    return result;
}

char16_t HalfWidthOf(char16_t c) {
    char16_t narrow = static_cast<char16_t>(c - kFullWidthOffset);
    return c >= 0xFF01 && IsAsciiLetterOrDigit(narrow) ? narrow : c;
}

char16_t FullWidthOf(char16_t c) {
    return IsAsciiLetterOrDigit(c) ? static_cast<char16_t>(c + kFullWidthOffset) : c;
}

std::u16string MapToHalfWidth(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) c = HalfWidthOf(c);
    return result;
}

std::u16string MapToFullWidth(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) c = FullWidthOf(c);
    return result;
}

}  // namespace pennaro
