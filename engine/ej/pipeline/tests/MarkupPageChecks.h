#pragma once
// What the tests of translated pages check, over UTF-8 page texts: the tags
// of a page in order (a comment, and a SCRIPT or STYLE element with its
// content, each counted as one piece), the text outside all markup, and
// whether a translated page kept the markup of its source.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::testing {

inline std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

struct PagePiece {
    bool markup;
    std::string text;
};

// The page cut into markup (tags, comments, whole SCRIPT/STYLE/CODE
// elements, references) and text.
inline std::vector<PagePiece> CutPage(std::string_view page) {
    std::vector<PagePiece> pieces;
    const auto addText = [&](std::string_view text) {
        if (text.empty()) return;
        if (!pieces.empty() && !pieces.back().markup) {
            pieces.back().text += text;
        } else {
            pieces.push_back({false, std::string(text)});
        }
    };
    std::size_t at = 0;
    while (at < page.size()) {
        const char c = page[at];
        const std::string upperRest = UpperAscii(page.substr(at, 10));
        if (c == '<' && page.substr(at, 4) == "<!--") {
            const std::size_t end = page.find("-->", at + 4);
            const std::size_t stop = end == std::string_view::npos ? page.size() : end + 3;
            pieces.push_back({true, std::string(page.substr(at, stop - at))});
            at = stop;
            continue;
        }
        if (c == '<' && at + 1 < page.size() &&
            (std::isalpha(static_cast<unsigned char>(page[at + 1])) || page[at + 1] == '/' ||
             page[at + 1] == '!')) {
            std::size_t end = at + 1;
            char quote = 0;
            while (end < page.size() && (quote != 0 || page[end] != '>')) {
                if (quote == 0 && (page[end] == '"' || page[end] == '\'') && page[end - 1] == '=')
                    quote = page[end];
                else if (quote != 0 && page[end] == quote)
                    quote = 0;
                ++end;
            }
            const std::size_t stop = end == page.size() ? end : end + 1;
            std::string tag(page.substr(at, stop - at));
            // Elements whose content is not text: the whole element is one piece.
            for (const char* atomic : {"SCRIPT", "STYLE", "CODE"}) {
                const std::string open = std::string("<") + atomic;
                const std::string upperTag = UpperAscii(tag);
                if (upperTag.rfind(open, 0) == 0 &&
                    (upperTag.size() == open.size() || !std::isalnum(static_cast<unsigned char>(
                                                           upperTag[open.size()])))) {
                    const std::string close = std::string("</") + atomic + ">";
                    const std::size_t closeAt = UpperAscii(page).find(close, stop);
                    const std::size_t contentEnd =
                        closeAt == std::string::npos ? page.size() : closeAt;
                    pieces.push_back({true, tag});
                    pieces.push_back({true, std::string(page.substr(stop, contentEnd - stop))});
                    at = contentEnd;
                    tag.clear();
                    break;
                }
            }
            if (!tag.empty()) {
                pieces.push_back({true, tag});
                at = stop;
            }
            continue;
        }
        if (c == '&') {
            std::size_t end = at + 1;
            while (end < page.size() && (std::isalnum(static_cast<unsigned char>(page[end])) ||
                                         page[end] == '#'))
                ++end;
            if (end < page.size() && page[end] == ';' && end > at + 1) {
                pieces.push_back({true, std::string(page.substr(at, end + 1 - at))});
                at = end + 1;
                continue;
            }
        }
        (void)upperRest;
        addText(page.substr(at, 1));
        ++at;
    }
    return pieces;
}

inline bool IsTag(const std::string& piece) {
    return piece.size() > 1 && piece[0] == '<' && piece.rfind("<!--", 0) != 0;
}

// The text outside all markup, run together.
inline std::string TextOutsideMarkup(std::string_view page) {
    std::string text;
    for (const PagePiece& piece : CutPage(page)) {
        if (!piece.markup) text += piece.text;
    }
    return text;
}

// The output kept the source's markup as the annotator puts markup back:
// every start tag, comment, reference and element content as often as in the
// source, every end tag at least as often, and nothing new but end tags and
// the page's BASE element.
inline void ExpectMarkupKept(std::string_view source, std::string_view output) {
    std::map<std::string, int> inSource, inOutput;
    for (const PagePiece& piece : CutPage(source)) {
        if (piece.markup) ++inSource[piece.text];
    }
    for (const PagePiece& piece : CutPage(output)) {
        if (piece.markup) ++inOutput[piece.text];
    }
    for (const auto& [piece, count] : inSource) {
        const bool endTag = piece.rfind("</", 0) == 0;
        if (endTag) {
            EXPECT_GE(inOutput[piece], count) << "end tag " << piece;
        } else {
            EXPECT_EQ(inOutput[piece], count) << "markup " << piece;
        }
    }
    for (const auto& [piece, count] : inOutput) {
        if (inSource.count(piece) != 0) continue;
        const bool allowed = piece.rfind("</", 0) == 0 || UpperAscii(piece).rfind("<BASE ", 0) == 0;
        EXPECT_TRUE(allowed) << "new markup " << piece;
    }
}

// No Latin letter left in the text outside markup.
inline void ExpectTextTranslated(std::string_view output) {
    const std::string text = TextOutsideMarkup(output);
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            ADD_FAILURE() << "English left in the text: " << text;
            return;
        }
    }
}

}  // namespace pennaro::testing
