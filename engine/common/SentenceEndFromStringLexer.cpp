/*
 * Cuts a string held in memory into tokens: LexerInput supplies the characters, and
 * NextStringToken reports each token's type, text and length, or a null text with length 0 at the
 * end.
 */
#include "engine/common/SentenceEndFromStringLexer.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

unsigned SentenceEndFromStringFlexLexer::Lex() {
    const auto match = Scan();
    return match ? match->type : TokenType::Eof;
}

void SentenceEndFromStringLexer::NextStringToken(unsigned& type, const char16_t*& text,
                                                 int& length) {
    type = Lex();
    if (type == TokenType::Eof) {
        text = nullptr;
        length = 0;
        return;
    }
    text = YYText();
    length = static_cast<int>(YYLeng());
}

int SentenceEndFromStringLexer::LexerInput(char16_t* buffer, int max) {
    // A negative max counts as 0. With 5 characters left and a max of 8, 5 are copied, and later
    // calls return 0.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(max, 0)), text_.size() - position_);
    std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
    position_ += count;
    return static_cast<int>(count);
}

}  // namespace pennaro
