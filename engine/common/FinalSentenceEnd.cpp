#include "engine/common/FinalSentenceEnd.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"

namespace pennaro {

TokenId& FinalSentenceEnd::Produce(TokenId& out) {
    if (TokenTypeOf(heldEnd_) != 0) {
        out = heldEnd_;
        heldEnd_ = kNoTokenId;
        return out;
    }
    out = Pull();
    const unsigned type = TokenTypeOf(out);
    if (type == TokenType::Eof && pieceOpen_) {
        heldEnd_ = out;
        out = Allocator()->NewToken(TokenType::EndOfSentence);
    }
    pieceOpen_ = type != TokenType::EndOfSentence && type != TokenType::Eof;
    return out;
}

}  // namespace pennaro
