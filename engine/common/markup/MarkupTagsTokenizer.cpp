/*
 * Cuts an 8-bit scheme text into tokens, one for each call of Next. The first byte at the current
 * position picks the branch: a run of white space, a word, or something opened by "<". For the
 * last, the comment, tag and keyword matchers measure a length without moving the position, so
 * they can be tried one after another on the same spot. Next alone advances the position, past the
 * chosen length, and copies the matched bytes out.
 */
#include "engine/common/markup/MarkupTagsTokenizer.h"

#include <array>

#include "engine/common/markup/AsciiCase.h"

namespace pennaro {

bool IsSchemeWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

namespace {

struct Keyword {
    std::string_view name;
    int open;   // code of "<NAME"
    int close;  // code of "</NAME"
    // Whether the start form also takes one line feed right after its ">"; end forms take it
    // whatever this says.
    bool takesLineFeed;
};

constexpr std::array<Keyword, 6> kKeywords = {{
    {"QUILLONSGML", MarkupTagsTokenizer::kRoot, MarkupTagsTokenizer::kNone, true},
    {"TAG", MarkupTagsTokenizer::kTagStart, MarkupTagsTokenizer::kTagEnd, true},
    {"CANCONTAIN", MarkupTagsTokenizer::kCanContainOpen, MarkupTagsTokenizer::kCanContainClose,
     true},
    {"REQUIREDCONTAINERS", MarkupTagsTokenizer::kRequiredContainersOpen,
     MarkupTagsTokenizer::kRequiredContainersClose, true},
    {"DONTCOPYATTRIBUTES", MarkupTagsTokenizer::kDontCopyAttributesOpen,
     MarkupTagsTokenizer::kDontCopyAttributesClose, false},
    {"TRANSLATEATTRIBUTES", MarkupTagsTokenizer::kTranslateAttributesOpen,
     MarkupTagsTokenizer::kTranslateAttributesClose, false},
}};
// With kNone as the closing code there is no closing keyword, so "</CHARREF>" comes out as
// kUnknownEndTag.
constexpr Keyword kCharRefKeyword = {"CHARREF", MarkupTagsTokenizer::kCharRef,
                                     MarkupTagsTokenizer::kNone, true};

}  // namespace

std::size_t MarkupTagsTokenizer::MatchKeyword(std::size_t pos, int* code) const {
    const std::string_view rest = text_.substr(pos);
    const bool close = rest.size() > 1 && rest[1] == '/';
    const std::size_t nameStart = close ? 2 : 1;
    // Answers 0 for no match and writes the code only on success, so the caller's kNone survives a
    // failed search.
    auto tryKeyword = [&](const Keyword& keyword) -> std::size_t {
        const int keywordCode = close ? keyword.close : keyword.open;
        if (keywordCode == kNone) return 0;
        if (!markup::AsciiStartsWithIgnoringCase(rest.substr(nameStart), keyword.name)) return 0;
        std::size_t i = nameStart + keyword.name.size();
        if (i >= rest.size()) return 0;
        // The name must end here: "<TAGS>" starts with TAG but is no keyword, which also keeps the
        // order of the table from mattering.
        if (rest[i] != '>') {
            if (!IsSchemeWhiteSpace(rest[i])) return 0;
            const std::size_t gt = rest.find('>', i);
            if (gt == std::string_view::npos) return 0;
            i = gt;
        }
        ++i;  // the ">"
        const bool takesLineFeed = close || keyword.takesLineFeed;
        // "<TAG>" and a line feed measure 6, one more than MatchTag's 5. A return before the line
        // feed prevents this, and both are left for the next white-space token.
        if (takesLineFeed && i < rest.size() && rest[i] == '\n') ++i;
        *code = keywordCode;
        return i;
    };
    for (const Keyword& keyword : kKeywords) {
        if (std::size_t length = tryKeyword(keyword)) return length;
    }
    return tryKeyword(kCharRefKeyword);
}

std::size_t MarkupTagsTokenizer::MatchTag(std::size_t pos) const {
    const std::size_t gt = text_.find('>', pos + 1);
    // Without a ">" the rest of the text is the tag. That is at least the "<" itself, so Next
    // always moves on.
    return gt == std::string_view::npos ? text_.size() - pos : gt + 1 - pos;
}

std::size_t MarkupTagsTokenizer::MatchComment(std::size_t pos) const {
    // Pieces each ending at a ">", until what is gathered ends with "-->".
    std::size_t end = pos + 4;
    for (;;) {
        const std::size_t gt = text_.find('>', end);
        if (gt == std::string_view::npos) return text_.size() - pos;
        end = gt + 1;
        // The dashes of the opening count too: "<!-->" is a whole comment of length 5. In "<!-- a
        // > b -->" the first ">" follows a blank, so the search goes on.
        if (end - pos >= 3 && text_.substr(end - 3, 3) == "-->") return end - pos;
    }
}

int MarkupTagsTokenizer::Next(std::string* text) {
    for (;;) {
        if (pos_ >= text_.size()) {
            if (text != nullptr) text->clear();
            return kEndOfInput;
        }
        const std::size_t start = pos_;
        const char c = text_[start];
        int code = kNone;
        std::size_t length = 0;
        if (c == '/' || c == '>') {
            ++pos_;  // dropped
            continue;
        }
        if (IsSchemeWhiteSpace(c)) {
            length = 1;
            while (start + length < text_.size() && IsSchemeWhiteSpace(text_[start + length])) {
                ++length;
            }
            code = kWhiteSpace;
        } else if (c != '<') {
            length = 1;
            while (start + length < text_.size()) {
                const char d = text_[start + length];
                // A "/" splits words: "a/b" gives "a" and "b", the slash being skipped by the
                // following call.
                if (IsSchemeWhiteSpace(d) || d == '<' || d == '>' || d == '/') break;
                ++length;
            }
            code = kWord;
        } else if (text_.substr(start, 4) == "<!--") {
            length = MatchComment(start);
            code = kComment;
        } else {
            length = MatchTag(start);
            code = start + 1 < text_.size() && text_[start + 1] == '/' ? kUnknownEndTag
                                                                      : kUnknownStartTag;
            // A matched keyword ends at the same ">" as MatchTag's result or one line feed later,
            // so it is never shorter.
            int keywordCode = kNone;
            // On a tie the keyword wins.
            if (std::size_t keywordLength = MatchKeyword(start, &keywordCode);
                keywordLength >= length && keywordCode != kNone) {
                length = keywordLength;
                code = keywordCode;
            }
        }
        pos_ = start + length;
        if (text != nullptr) text->assign(text_.substr(start, length));
        return code;
    }
}

}  // namespace pennaro
