#include "servers/webproxy/testing/BracketWords.h"

namespace pennaro::testing {
namespace {

bool IsWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c >= 0x80;
}

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::size_t FindIgnoringCase(std::u16string_view text, std::u16string_view what, std::size_t from) {
    for (std::size_t at = from; at + what.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < what.size() && same; ++k) same = Lower(text[at + k]) == what[k];
        if (same) return at;
    }
    return std::u16string_view::npos;
}

bool StartsElement(std::u16string_view tag, std::u16string_view name) {
    if (tag.size() < name.size() + 2) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (Lower(tag[1 + k]) != name[k]) return false;
    }
    const char16_t after = tag[1 + name.size()];
    return after == u'>' || after == u' ' || after == u'\t' || after == u'\n' || after == u'\r';
}

// The end of the markup construct starting at `at` ("<"), or npos when it
// does not end within the text.
std::size_t MarkupEnd(std::u16string_view text, std::size_t at) {
    if (text.substr(at, 4) == u"<!--") {
        const std::size_t end = text.find(u"-->", at + 4);
        return end == std::u16string_view::npos ? end : end + 3;
    }
    const std::size_t close = text.find(u'>', at);
    if (close == std::u16string_view::npos) return close;
    const std::u16string_view tag = text.substr(at, close + 1 - at);
    for (const std::u16string_view element : {std::u16string_view(u"script"), std::u16string_view(u"style")}) {
        if (!StartsElement(tag, element)) continue;
        std::u16string endTag = u"</";
        endTag += element;
        const std::size_t end = FindIgnoringCase(text, endTag, close + 1);
        if (end == std::u16string_view::npos) return end;
        const std::size_t endClose = text.find(u'>', end);
        return endClose == std::u16string_view::npos ? endClose : endClose + 1;
    }
    return close + 1;
}

}  // namespace

BracketedPrefix BracketWords(std::u16string_view text, bool html, bool final) {
    BracketedPrefix out;
    std::size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (html && c == u'<') {
            const std::size_t end = MarkupEnd(text, at);
            if (end == std::u16string_view::npos) {
                if (!final) break;
                out.text.append(text.substr(at));
                at = text.size();
                break;
            }
            out.text.append(text.substr(at, end - at));
            at = end;
        } else if (html && c == u'&') {
            const std::size_t semicolon = text.find(u';', at);
            if (semicolon != std::u16string_view::npos && semicolon - at <= 10) {
                out.text.append(text.substr(at, semicolon + 1 - at));
                at = semicolon + 1;
            } else if (!final && text.size() - at <= 10) {
                break;
            } else {
                out.text += c;
                ++at;
            }
        } else if (IsWordCharacter(c)) {
            std::size_t end = at;
            while (end < text.size() && IsWordCharacter(text[end])) ++end;
            if (end == text.size() && !final) break;
            out.text += u'[';
            out.text.append(text.substr(at, end - at));
            out.text += u']';
            at = end;
        } else {
            out.text += c;
            ++at;
        }
    }
    out.consumed = at;
    return out;
}

}  // namespace pennaro::testing
