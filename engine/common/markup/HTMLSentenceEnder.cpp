#include "engine/common/markup/HTMLSentenceEnder.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

HTMLSentenceEnder::HTMLSentenceEnder(Producer* source, const SGMLMarkupTags* tags,
                                     TokenIdAllocator* allocator, TokenTextTable* texts)
    : tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

bool HTMLSentenceEnder::IsBreaking(TokenId token) const {
    if (TokenTypeOf(token) == TokenType::NoTranslate) return true;
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    return !text.empty() && tags_->IsBreaking(text);
}

bool HTMLSentenceEnder::IsTagNamed(TokenId token, unsigned type, std::u16string_view name) const {
    return TokenTypeOf(token) == type && tags_ != nullptr &&
           tags_->IsTagNamed(TextTable()->TextOf(token), name);
}

TokenId& HTMLSentenceEnder::Produce(TokenId& out) {
    while (queue_.empty()) {
        const TokenId token = Pull();
        if (IsTagNamed(token, MarkupTokenType::SGMLStartTag, u"PRE")) {
            preformatted_ = true;
        } else if (IsTagNamed(token, MarkupTokenType::SGMLEndTag, u"PRE")) {
            preformatted_ = false;
        }
        if (preformatted_ && TokenTypeOf(token) == TokenType::Newline && !afterAnEnd_) {
            queue_.push_back(Allocator()->NewToken(TokenType::EndOfSentence));
            queue_.push_back(token);
            afterAnEnd_ = true;
        } else if (IsBreaking(token)) {
            if (!afterAnEnd_) queue_.push_back(Allocator()->NewToken(TokenType::EndOfSentence));
            queue_.push_back(token);
            queue_.push_back(Allocator()->NewToken(TokenType::EndOfSentence));
            afterAnEnd_ = true;
        } else {
            queue_.push_back(token);
            afterAnEnd_ = TokenTypeOf(token) == TokenType::EndOfSentence;
        }
    }
    out = queue_.front();
    queue_.pop_front();
    return out;
}

}  // namespace pennaro
