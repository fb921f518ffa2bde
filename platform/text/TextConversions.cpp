#include "platform/text/TextConversions.h"

#include <string_view>

#include "platform/text/CodePage.h"

namespace pennaro {

namespace {

// A zero byte is U+0000 in every supported code page and no other input
// decodes to zero, so cutting the input at its first zero gives the same
// text as cutting the output.
template <typename Char>
std::basic_string_view<Char> UpToFirstZero(const std::basic_string<Char>& text) {
    std::basic_string_view<Char> view(text);
    return view.substr(0, view.find(Char{0}));
}

}  // namespace

void ConvertWideToCp932Into(std::string& out, const char16_t* text) {
    out = text == nullptr ? std::string()
                          : EncodeCodePage(std::u16string_view(text), kCodePageShiftJis).value();
}

std::string ConvertWideToCp932String(const char16_t* text) {
    std::string out;
    ConvertWideToCp932Into(out, text);
    return out;
}

void ConvertCp932ToWideInto(std::u16string& out, const char* text) {
    out = text == nullptr ? std::u16string()
                          : DecodeCodePage(std::string_view(text), kCodePageShiftJis).value();
}

std::u16string ConvertCp932ToWideString(const char* text) {
    std::u16string out;
    ConvertCp932ToWideInto(out, text);
    return out;
}

std::u16string ConvertNarrowToWide(const std::string& text, unsigned codePage) {
    return DecodeCodePage(UpToFirstZero(text), codePage).value_or(std::u16string());
}

std::u16string ConvertNarrowToWideAnsi(const std::string& text) {
    return ConvertNarrowToWide(text, CP_ACP);
}

std::string ConvertWideToNarrow(const std::u16string& text, unsigned codePage) {
    return EncodeCodePage(UpToFirstZero(text), codePage).value_or(std::string());
}

std::string ConvertWideToNarrowAnsi(const std::u16string& text) {
    return ConvertWideToNarrow(text, CP_ACP);
}

}  // namespace pennaro
