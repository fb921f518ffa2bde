#pragma once
// The string scanner: cuts one string into tokens by the word scanner's rules
// and, ahead of them, recognises Japanese sentence ends ("。」 " is one
// EndOfSentence), with the differences RuleList::StringSentenceEnds lists.
// The engine's token information uses it on a single string; a lexer is made
// for one string and scans it once.
#include <cstddef>
#include <string>

#include "engine/common/ZREJFlexLexer.h"

namespace pennaro {

class SentenceEndFromStringFlexLexer : public ZREJFlexLexer {
protected:
    SentenceEndFromStringFlexLexer() : ZREJFlexLexer(RuleList::StringSentenceEnds) {}

    // The type of the next match (its text is YYText/YYLeng), EOF at the end
    // of the input.
    unsigned Lex();
};

class SentenceEndFromStringLexer : public SentenceEndFromStringFlexLexer {
public:
    explicit SentenceEndFromStringLexer(std::u16string text) : text_(std::move(text)) {}

    // The next token: its type, its text (inside the lexer, valid until the
    // next call) and its length; at the end of the string EOF, null and 0.
    // A match can be no longer than the scanner's buffer; the rest of a
    // longer run is the next token.
    virtual void NextStringToken(unsigned& type, const char16_t*& text, int& length);

protected:
    // Up to max characters of the string from the next one not yet handed
    // over; 0 at its end.
    int LexerInput(char16_t* buffer, int max) override;

private:
    std::u16string text_;
    std::size_t position_ = 0;
};

}  // namespace pennaro
