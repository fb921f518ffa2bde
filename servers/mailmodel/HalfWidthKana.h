#pragma once
// Full-width Shift_JIS forms of the 63 half-width katakana bytes 0xA1-0xDF:
// plain, with the voiced mark and with the semi-voiced mark.
#include <cstdint>

namespace pennaro {

inline constexpr std::uint8_t kHalfWidthKanaFirst = 0xA1;
inline constexpr std::uint8_t kHalfWidthKanaLast = 0xDF;
inline constexpr std::uint8_t kHalfWidthVoicedMark = 0xDE;
inline constexpr std::uint8_t kHalfWidthSemiVoicedMark = 0xDF;

// Indexed by byte - 0xA1; each entry is the lead byte times 256 plus the trail.
extern const std::uint16_t kWideKana[63];
extern const std::uint16_t kWideKanaVoiced[63];
extern const std::uint16_t kWideKanaSemiVoiced[63];

// Whether the half-width letter (a byte 0xA1-0xDF) takes the voiced mark
// (ｳ, ｶ-ｺ, ｻ-ｿ, ﾀ-ﾄ, ﾊ-ﾎ) or the semi-voiced mark (ﾊ-ﾎ).
bool HasVoicedForm(std::uint8_t halfWidth);
bool HasSemiVoicedForm(std::uint8_t halfWidth);

}  // namespace pennaro
