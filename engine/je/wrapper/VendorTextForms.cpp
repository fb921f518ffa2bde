#include "engine/je/wrapper/VendorTextForms.h"

#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"
#include "platform/text/WidthConversion.h"

namespace pennaro::je {

std::string WithVendorMarkers(std::string_view cp932) {
    std::string text(cp932);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (!IsDBCSLeadByte(lead) || i + 1 >= text.size()) continue;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0x84 && trail == 0xB0) {
            text[i] = '\x81';
            text[i + 1] = '\xB2';
        } else if (lead == 0x84 && trail == 0xB2) {
            text[i] = '\x81';
            text[i + 1] = '\xB3';
        }
        ++i;
    }
    return text;
}

std::u16string FullWidthWide(std::string_view cp932) {
    return ConvertCp932ToWideString(FullWidthFormCp932(cp932).c_str());
}

bool IsLeadingBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000';
}

std::size_t LeadingBlankCount(std::u16string_view text) {
    std::size_t count = 0;
    while (count < text.size() && IsLeadingBlank(text[count])) ++count;
    return count;
}

std::u16string WithBreaksAfterExclamationsAsSpaces(std::u16string_view text) {
    std::u16string copy(text);
    bool afterMark = false;
    for (char16_t& c : copy) {
        if (c == u'\r' || c == u'\n') {
            if (afterMark) c = u' ';
            continue;
        }
        afterMark = c == u'\uFF01' || c == u'\uFF1F';
    }
    return copy;
}

std::u16string DictionaryStem(std::u16string_view location) {
    const std::size_t slash = location.find_last_of(u"\\/:");
    std::u16string_view name = slash == std::u16string_view::npos ? location : location.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

bool HasDictionarySuffix(std::u16string_view location, std::u16string_view suffix) {
    return location.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(location.substr(location.size() - suffix.size()), suffix);
}

}  // namespace pennaro::je
