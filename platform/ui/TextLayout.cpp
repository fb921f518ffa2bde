#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace pennaro {
namespace {

using font_metrics::IsHalfWidth;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The text as shown, and where in it the last prefixed character is
// (npos: none).
std::u16string StripPrefixes(std::u16string_view text, std::size_t& prefixed) {
    std::u16string out;
    prefixed = std::u16string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size()) {
            if (text[i + 1] != u'&') prefixed = out.size();
            out += text[++i];  // "&&" shows one "&", "&x" shows "x"
        }
    }
    return out;
}

std::vector<std::u16string> Paragraphs(const std::u16string& text, bool singleLine) {
    if (singleLine) return {text};
    std::vector<std::u16string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Whether a line may end before `p` (0 < p < size).
bool BreakAllowed(const std::u16string& s, std::size_t p) {
    if (IsLowSurrogate(s[p])) return false;
    if (IsBlank(s[p - 1])) return true;
    return !IsHalfWidth(s[p - 1]) || !IsHalfWidth(s[p]);
}

// The width of s[from, to) without the blanks at its end.
LONG WidthWithoutTrailingBlanks(const std::vector<LONG>& widths, const std::u16string& s, std::size_t from,
                                std::size_t to) {
    while (to > from && IsBlank(s[to - 1])) --to;
    LONG width = 0;
    for (std::size_t i = from; i < to; ++i) width += widths[i];
    return width;
}

std::u16string TrimEnd(std::u16string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

void BreakParagraph(const LOGFONTW& font, const std::u16string& s, LONG maxWidth,
                    std::vector<std::u16string>& lines) {
    const std::vector<LONG> widths = font_metrics::UnitWidths(font, s);
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t lastFit = 0;  // the last place to break where the line still fits
        std::size_t end = s.size();
        for (std::size_t p = start + 1; p <= s.size(); ++p) {
            if (p < s.size() && !BreakAllowed(s, p)) continue;
            if (WidthWithoutTrailingBlanks(widths, s, start, p) <= maxWidth) {
                lastFit = p;
                if (p == s.size()) break;
                continue;
            }
            // Too wide: back to the last fitting break, or (a word that fits
            // nowhere) on to this one.
            end = lastFit != 0 ? lastFit : p;
            break;
        }
        lines.push_back(TrimEnd(s.substr(start, end - start)));
        start = end;
        while (start < s.size() && IsBlank(s[start])) ++start;
    }
}

std::u16string WithEllipsis(const LOGFONTW& font, std::u16string line, LONG maxWidth) {
    if (font_metrics::TextWidth(font, line) <= maxWidth) return line;
    const LONG dots = font_metrics::TextWidth(font, u"...");
    while (!line.empty() && font_metrics::TextWidth(font, line) + dots > maxWidth) {
        line.pop_back();
        if (!line.empty() && line.back() >= 0xD800 && line.back() < 0xDC00) line.pop_back();
    }
    return line + u"...";
}

}  // namespace

TextLayout LayoutText(const LOGFONTW& font, std::u16string_view text, const RECT& rect, UINT format) {
    std::size_t prefixed = std::u16string::npos;
    const std::u16string shown = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text, prefixed);
    if (format & DT_HIDEPREFIX) prefixed = std::u16string::npos;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const LONG maxWidth = rect.right - rect.left;
    std::vector<std::u16string> texts;
    if (!shown.empty()) {
        for (const std::u16string& paragraph : Paragraphs(shown, singleLine)) {
            if ((format & DT_WORDBREAK) && !singleLine && !paragraph.empty())
                BreakParagraph(font, paragraph, maxWidth, texts);
            else
                texts.push_back(paragraph);
        }
    }
    const LONG lineHeight = font_metrics::Metrics(font).tmHeight;
    TextLayout layout;
    LONG widest = 0;
    LONG top = rect.top;
    if (singleLine && (format & DT_VCENTER)) top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM)) top = rect.bottom - lineHeight;
    std::size_t searchFrom = 0;  // where in `shown` the next line's text is looked for
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TextLine line;
        line.text = (format & DT_END_ELLIPSIS) ? WithEllipsis(font, texts[i], maxWidth) : texts[i];
        // Lines are pieces of the shown text in order: the prefixed
        // character is underlined in the line holding it, unless an
        // ellipsis took it away.
        const std::size_t at = shown.find(texts[i], searchFrom);
        if (at != std::u16string::npos) {
            searchFrom = at + texts[i].size();
            // Of a line cut short, the "..." is not the text's own.
            const std::size_t own = line.text == texts[i] ? line.text.size() : line.text.size() - 3;
            if (prefixed != std::u16string::npos && prefixed >= at && prefixed - at < own) {
                const std::size_t k = prefixed - at;
                line.underlineX = font_metrics::TextWidth(font, std::u16string_view(line.text).substr(0, k));
                const std::size_t units = k + 1 < line.text.size() && line.text[k] >= 0xD800 && line.text[k] < 0xDC00 ? 2 : 1;
                line.underlineWidth = font_metrics::TextWidth(font, std::u16string_view(line.text).substr(k, units));
            }
        }
        line.width = font_metrics::TextWidth(font, line.text);
        line.y = top + static_cast<LONG>(i) * lineHeight;
        line.x = (format & DT_CENTER)  ? rect.left + (maxWidth - line.width) / 2
                 : (format & DT_RIGHT) ? rect.right - line.width
                                       : rect.left;
        widest = std::max(widest, line.width);
        layout.lines.push_back(std::move(line));
    }
    const LONG height = static_cast<LONG>(texts.size()) * lineHeight;
    layout.bounds = RECT{rect.left, rect.top, rect.left + widest, rect.top + height};
    layout.answer = singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? top + height - rect.top : height;
    return layout;
}

}  // namespace pennaro
