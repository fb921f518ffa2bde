#pragma once
// The scanner of markup scheme texts: 8-bit text cut into the scheme's
// tokens. Keywords are matched without regard to case; a keyword token is
// "<" or "</" and the keyword, then ">" at once or white space, anything but
// ">" and the ">". Where two patterns match, the longer wins and, on a tie,
// the keyword. A lone "/" or ">" is dropped.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

class MarkupTagsTokenizer {
public:
    enum Code : int {
        kNone = 0,
        kUnknownStartTag = 1,  // "<" up to and with the next ">" (or the end)
        kUnknownEndTag = 2,    // "</" up to and with the next ">" (or the end)
        kEndOfInput = 3,
        kComment = 4,     // "<!--" up to and with "-->" (or the end)
        kWhiteSpace = 5,  // space, tab, line feed, return, vertical tab, form feed
        kWord = 6,        // anything but white space, "<", ">" and "/"
        kRoot = 7,
        kTagStart = 8,
        kTagEnd = 9,
        kCanContainOpen = 10,
        kCanContainClose = 11,
        kRequiredContainersOpen = 12,
        kRequiredContainersClose = 13,
        kDontCopyAttributesOpen = 14,
        kDontCopyAttributesClose = 15,
        kTranslateAttributesOpen = 16,
        kTranslateAttributesClose = 17,
        kCharRef = 18,
    };

    // The text is not copied; it must outlive the scanner.
    explicit MarkupTagsTokenizer(std::string_view text) : text_(text) {}

    // The next token's code; its text goes to text (the gathered or matched
    // bytes). At the end every call answers kEndOfInput.
    int Next(std::string* text);

private:
    // The length of a keyword token at pos (0 when there is none there) and
    // its code.
    std::size_t MatchKeyword(std::size_t pos, int* code) const;
    // "<" or "</" up to and with the next ">" (or the end of the text).
    std::size_t MatchTag(std::size_t pos) const;
    std::size_t MatchComment(std::size_t pos) const;

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Space, tab, line feed, return, vertical tab and form feed.
bool IsSchemeWhiteSpace(char c);

}  // namespace pennaro
