#include "engine/common/SentenceGrabbingConsumer.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenSourceText.h"

namespace pennaro {

bool SentenceGrabbingConsumer::Consume() {
    sentenceEnded_ = false;
    for (;;) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof) return false;
        // An end written in the text ("%END%") is text of the sentence it
        // ends, as the translation counts it; the ends the stages add have
        // no text.
        if (type != TokenType::UserCancel) {
            AppendTokenSourceText(token, *textTable_, referenceTokens_, noTranslateTokens_, collected_);
        }
        if (type == TokenType::EndOfSentence || type == TokenType::UserCancel) {
            sentenceEnded_ = true;
            return false;
        }
    }
}

}  // namespace pennaro
