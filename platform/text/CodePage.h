#pragma once
// Conversions between narrow text in a code page and UTF-16, over iconv.
// They never fail on the text itself: what a code page cannot represent is
// replaced the way the Japanese Windows conversions do (see README.md), so
// the only failure is a code page that is not supported.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// The system's ANSI code page: the suite runs as on a Japanese system.
inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned kCodePageShiftJis = 932;
inline constexpr unsigned kCodePageCyrillic = 1251;
inline constexpr unsigned kCodePageWesternEurope = 1252;
inline constexpr unsigned kCodePageIso2022Jp = 50220;
inline constexpr unsigned kCodePageEucJp = 51932;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Always 932.
unsigned GetACP();

// 0 (the ANSI code page), 932, 1251, 1252, 50220, 51932 and 65001.
bool IsSupportedCodePage(unsigned codePage);

// The whole input is converted, zero bytes and characters included.
// std::nullopt only for an unsupported code page.
std::optional<std::u16string> DecodeCodePage(std::string_view bytes, unsigned codePage);
std::optional<std::string> EncodeCodePage(std::u16string_view text, unsigned codePage);

}  // namespace pennaro
