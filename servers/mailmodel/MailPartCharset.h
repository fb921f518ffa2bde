#pragma once
// How the text of a part is read for translation, from its charset label.
// Japanese mail often carries no trustworthy label, so an absent or Japanese
// label means the code is detected and the text worked on as Shift_JIS. A
// label that names a Unicode or single-byte Western charset is honoured: the
// text is worked on as UTF-8, so that letters such as é, ü or € survive.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// The code page that reads a part labelled `label` when the label is utf-8,
// us-ascii, iso-8859-* or windows-125*; nullopt otherwise (detect the code).
// Labels the platform has no code page for are read as windows-1252, which
// keeps their ASCII text intact.
std::optional<unsigned> NonJapaneseCodePage(std::string_view label);

// Conversions between a part's bytes, UTF-8 and the narrow code page (932)
// the translation works in. Nothing fails: what a target cannot represent is
// replaced as the platform's conversions do.
std::string CodePageToUtf8(std::string_view bytes, unsigned codePage);
std::string Utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::string Utf8ToNarrow(std::string_view utf8);
std::string NarrowToUtf8(std::string_view narrow);

// The labels composition writes.
inline constexpr const char* kJapaneseLabel = "iso-2022-jp";
inline constexpr const char* kUnicodeLabel = "utf-8";

}  // namespace pennaro
