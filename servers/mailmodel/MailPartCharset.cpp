/*
 * Sorts charset labels into the three ways of reading a part and converts text between charsets,
 * with UTF-16 as the step between. CharsetToUtf8 reports failure, so that a caller can leave the
 * part alone; the other conversions hand back their input bytes when a step fails.
 */
#include "servers/mailmodel/MailPartCharset.h"

#include "platform/text/CharsetConversion.h"
#include "platform/text/CodePage.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

std::string Convert(std::string_view bytes, unsigned from, unsigned to) {
    const auto wide = DecodeCodePage(bytes, from);
    if (!wide) return std::string(bytes);
    const auto narrow = EncodeCodePage(*wide, to);
    return narrow ? *narrow : std::string(bytes);
}

// The label without blanks around it or quotes.
std::string_view Bare(std::string_view label) {
    const size_t start = label.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    label = label.substr(start, label.find_last_not_of(" \t") - start + 1);
    // The size check keeps a lone quote character from being taken as both opening and closing
    // quote, which would make size() - 2 wrap around.
    if (label.size() >= 2 && (label.front() == '"' || label.front() == '\'') && label.back() == label.front()) {
        label = label.substr(1, label.size() - 2);
    }
    return label;
}

}  // namespace

bool IsJapaneseCharsetLabel(std::string_view label) {
    static constexpr const char* kJapaneseLabels[] = {
        "iso-2022-jp", "csiso2022jp", "shift_jis", "shift-jis", "sjis",      "x-sjis",      "ms_kanji",
        "csshiftjis",  "euc-jp",      "x-euc-jp",  "eucjp",     "cp932",     "windows-31j", "ms932",
    };
    const std::string_view bare = Bare(label);
    for (const char* name : kJapaneseLabels) {
        if (EqualsNoCase(bare, name)) return true;
    }
    return false;
}

PartTextKind ClassifyCharsetLabel(std::string_view label) {
    // A label of blanks or an empty pair of quotes counts as absent. Japanese labels are tested
    // before IsKnownCharset, because the platform may know them too and they would then end up as
    // Labelled.
    if (Bare(label).empty() || IsJapaneseCharsetLabel(label)) return PartTextKind::Japanese;
    return IsKnownCharset(label) ? PartTextKind::Labelled : PartTextKind::Unknown;
}

std::optional<std::string> CharsetToUtf8(std::string_view bytes, std::string_view label) {
    const auto wide = DecodeCharset(bytes, label);
    if (!wide) return std::nullopt;
    return EncodeCodePage(*wide, kCodePageUtf8);
}

std::string Utf8ToCharset(std::string_view utf8, std::string_view label) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    // Input that is not decodable as UTF-8 is returned unchanged, as is text the label cannot
    // encode.
    if (!wide) return std::string(utf8);
    const auto bytes = EncodeCharset(*wide, label);
    return bytes ? *bytes : std::string(utf8);
}

std::string Utf8ToNarrow(std::string_view utf8) { return Convert(utf8, kCodePageUtf8, kCodePageShiftJis); }

std::string NarrowToUtf8(std::string_view narrow) { return Convert(narrow, kCodePageShiftJis, kCodePageUtf8); }

}  // namespace pennaro
