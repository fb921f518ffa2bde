#pragma once
// The conversions the engine uses where its narrow text (code page 932)
// meets wide text (UTF-16). Every result stops at the first zero character
// that the conversion produces: text after an embedded zero is dropped.
// Unrepresentable and invalid characters are replaced, never reported (see
// CodePage.h); an unsupported code page gives an empty result.
#include <string>

namespace pennaro {

// Through code page 932. A null pointer gives an empty result.
std::string ConvertWideToCp932String(const char16_t* text);
void ConvertWideToCp932Into(std::string& out, const char16_t* text);
std::u16string ConvertCp932ToWideString(const char* text);
void ConvertCp932ToWideInto(std::u16string& out, const char* text);

// Through a caller-chosen code page; 0 is the ANSI code page (932).
std::u16string ConvertNarrowToWide(const std::string& text, unsigned codePage);
std::u16string ConvertNarrowToWideAnsi(const std::string& text);
std::string ConvertWideToNarrow(const std::u16string& text, unsigned codePage);
std::string ConvertWideToNarrowAnsi(const std::u16string& text);

}  // namespace pennaro
