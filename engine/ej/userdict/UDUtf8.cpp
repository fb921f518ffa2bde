/*
 * Converts text between UTF-16 and UTF-8 without rejecting any input. Writing joins surrogate
 * pairs before encoding; reading takes a form's length from its lead byte alone, sums all its
 * bytes and subtracts one constant for that length. The two directions depend on each other: a
 * lone surrogate survives only because reading leaves 3-byte forms unchecked.
 */
#include "engine/ej/userdict/UDUtf8.h"

#include <cstdint>

#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

int FollowingByteCount(unsigned char lead) {
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// Entry n is what the marker bits of a form with n following bytes add to the sum, modulo 2^32.
// For C3 A9 the sum is 0x30C0 + 0xA9 = 0x3169; less 0x3080 that is 0xE9.
constexpr std::uint32_t kOffsets[6] = {0x00000000, 0x00003080, 0x000E2080,
                                       0x03C82080, 0xFA082080, 0x82082080};

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8CodePoint(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8CodePoint(out, c);
        }
    }
    return out;
}

std::u16string Utf8ToWide(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int extra = FollowingByteCount(lead);
        if (i + extra >= bytes.size()) break;  // cut short: the rest is dropped
        std::uint32_t value = 0;
        bool wellFormed = true;
        for (int k = 0; k <= extra; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            if (k > 0 && !IsContinuation(byte)) wellFormed = false;
            value = (value << 6) + byte;
        }
        // In a 2- or 3-byte form, following bytes that are too small wrap this below zero to a
        // huge unsigned value, so C0 00 fails the 0xFFFF test below and becomes U+FFFD.
        value -= kOffsets[extra];
        i += extra + 1;
        if (extra == 3) {
            if (wellFormed && lead <= 0xF4 && value >= 0x10000 && value <= 0x10FFFF) {
                value -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (value >> 10));
                out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
            } else {
                out += u'\uFFFD';
            }
        } else if (extra > 3 || value > 0xFFFF) {
            out += u'\uFFFD';
        } else {
            out += static_cast<char16_t>(value);
        }
    }
    return out;
}

}  // namespace pennaro
