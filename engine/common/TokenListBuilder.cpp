#include "engine/common/TokenListBuilder.h"

#include <algorithm>

#include "platform/text/WideCharClass.h"

namespace pennaro {

TokenListBuilder& TokenListBuilder::Add(unsigned type, std::u16string_view text) {
    const TokenId id = allocator_.NewToken(type);
    if (IsTextTokenType(type)) texts_.Put(id, text);
    ids_.push_back(id);
    return *this;
}

namespace {

unsigned MarkType(char16_t c) {
    switch (c) {
        case u'.': return TokenType::Period;
        case u'?': return TokenType::QuestionMark;
        case u'!': return TokenType::ExclamationMark;
        case u':': return TokenType::Colon;
        case u';': return TokenType::Semicolon;
        case u'(': return TokenType::OpenParen;
        case u')': return TokenType::CloseParen;
        case u'[': return TokenType::OpenBracket;
        case u']': return TokenType::CloseBracket;
        case u'{': return TokenType::OpenBrace;
        case u'}': return TokenType::CloseBrace;
        case u'"': return TokenType::OpenQuote;
        case u'-': return TokenType::Dash;
        case u'+': return TokenType::Plus;
        default: return TokenType::Word;
    }
}

bool IsWordCharacter(char16_t c) { return IsWideAlpha(c) || IsWideDigit(c) || c == u'\''; }

}  // namespace

TokenListBuilder& TokenListBuilder::Text(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        std::size_t j = i + 1;
        if (c == u'\n') {
            Newline();
        } else if (c == u' ' || c == u'\t') {
            while (j < text.size() && (text[j] == u' ' || text[j] == u'\t')) ++j;
            const auto blanks = text.substr(i, j - i);
            const bool tab = blanks.size() >= 3 || blanks.find(u'\t') != std::u16string_view::npos;
            Add(tab ? TokenType::Tab : TokenType::Space, blanks);
        } else if (IsWordCharacter(c)) {
            // Inner periods stay in the word ("U.S.A", "3.5"); a final one does not.
            while (j < text.size() && (IsWordCharacter(text[j]) ||
                                       (text[j] == u'.' && j + 1 < text.size() &&
                                        IsWordCharacter(text[j + 1])))) {
                ++j;
            }
            const auto word = text.substr(i, j - i);
            const bool number = std::all_of(word.begin(), word.end(),
                                            [](char16_t d) { return IsWideDigit(d) || d == u'.'; });
            Add(number ? TokenType::Number : TokenType::Word, word);
        } else {
            Add(MarkType(c), text.substr(i, 1));
        }
        i = j;
    }
    return *this;
}

}  // namespace pennaro
