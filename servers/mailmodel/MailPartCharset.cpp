#include "servers/mailmodel/MailPartCharset.h"

#include "platform/text/CodePage.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Convert(std::string_view bytes, unsigned from, unsigned to) {
    const auto wide = DecodeCodePage(bytes, from);
    if (!wide) return std::string(bytes);
    const auto narrow = EncodeCodePage(*wide, to);
    return narrow ? *narrow : std::string(bytes);
}

}  // namespace

std::optional<unsigned> NonJapaneseCodePage(std::string_view label) {
    const std::string name = UpperCaseAnsi(label);
    if (name == "UTF-8" || name == "UTF8") return kCodePageUtf8;
    if (name == "WINDOWS-1251" || name == "CP1251") return kCodePageCyrillic;
    if (name == "US-ASCII" || name == "CP1252" || StartsWith(name, "ISO-8859-") || StartsWith(name, "WINDOWS-125")) {
        return kCodePageWesternEurope;
    }
    return std::nullopt;
}

std::string CodePageToUtf8(std::string_view bytes, unsigned codePage) {
    return codePage == kCodePageUtf8 ? std::string(bytes) : Convert(bytes, codePage, kCodePageUtf8);
}

std::string Utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    return codePage == kCodePageUtf8 ? std::string(utf8) : Convert(utf8, kCodePageUtf8, codePage);
}

std::string Utf8ToNarrow(std::string_view utf8) { return Convert(utf8, kCodePageUtf8, kCodePageShiftJis); }

std::string NarrowToUtf8(std::string_view narrow) { return Convert(narrow, kCodePageShiftJis, kCodePageUtf8); }

}  // namespace pennaro
