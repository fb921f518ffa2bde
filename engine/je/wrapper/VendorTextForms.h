#pragma once
// Texts as the translation library takes and gives them.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro::je {

// The pre-edit markers "┣" and "┫" (code page 932: 84 B0 and 84 B2) in the
// library's form (81 B2 and 81 B3), replaced character by character: a
// trail byte 0x84 followed by a half-width "ｰ" or "ｲ" is not a marker.
std::string WithVendorMarkers(std::string_view cp932);

// The text the library compares a sentence with: the narrow text in its
// full-width form, as UTF-16.
std::u16string FullWidthWide(std::string_view cp932);

// The leading blanks of a text: TAB, LF, CR, space and U+3000.
bool IsLeadingBlank(char16_t c);
std::size_t LeadingBlankCount(std::u16string_view text);

// Each CR or LF that follows "！" or "？" (directly or after other CR/LF
// characters) as a space.
std::u16string WithBreaksAfterExclamationsAsSpaces(std::u16string_view text);

// A dictionary location's file name without folder and extension ('\\', '/'
// and ':' end the folder, the last '.' starts the extension), and whether it
// ends with `suffix` (ASCII letters in any case).
std::u16string DictionaryStem(std::u16string_view location);
bool HasDictionarySuffix(std::u16string_view location, std::u16string_view suffix);

}  // namespace pennaro::je
