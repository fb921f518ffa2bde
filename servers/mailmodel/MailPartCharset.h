#pragma once
// How the text of a part is read for translation, from its charset label.
// Japanese mail often carries no trustworthy label, so an absent or Japanese
// label means the code is detected and the text worked on as Shift_JIS. Any
// other label the platform knows is honoured: the text is decoded strictly
// and worked on as UTF-8, so Polish, Russian, Chinese or Korean text keeps
// its letters. A label the platform does not know, or text that is invalid
// under its label, leaves the part exactly as it came.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

enum class PartTextKind {
    Japanese,  // absent or Japanese label: detect the code
    Labelled,  // a known non-Japanese label: decode by it to UTF-8
    Unknown,   // a label nothing can read: keep the part as it came
};

// iso-2022-jp, shift_jis and its aliases, euc-jp, cp932 and windows-31j.
bool IsJapaneseCharsetLabel(std::string_view label);
PartTextKind ClassifyCharsetLabel(std::string_view label);

// A part's bytes, strictly decoded by their label, as UTF-8; nullopt when
// the label is unknown or the bytes are invalid under it.
std::optional<std::string> CharsetToUtf8(std::string_view bytes, std::string_view label);
// UTF-8 text in the labelled charset; what it cannot represent goes through
// the best-fit table, then becomes '?'. The text itself for an unknown label.
std::string Utf8ToCharset(std::string_view utf8, std::string_view label);

// Conversions between UTF-8 and the narrow code page (932) the translation
// works in. Nothing fails: what a target cannot represent is replaced as
// the platform's conversions do.
std::string Utf8ToNarrow(std::string_view utf8);
std::string NarrowToUtf8(std::string_view narrow);

// The labels composition writes.
inline constexpr const char* kJapaneseLabel = "iso-2022-jp";
inline constexpr const char* kUnicodeLabel = "utf-8";

}  // namespace pennaro
