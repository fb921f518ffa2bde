#include "engine/common/StringProducer.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

StringProducer::StringProducer(TokenIdAllocator* allocator, TokenTextTable* textTable,
                               std::u16string text)
    : text_(std::move(text)) {
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(textTable);
}

TokenId& StringProducer::Produce(TokenId& out) {
    if (next_ >= text_.size()) return out = Allocator()->NewToken(TokenType::Eof);
    out = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(out, std::u16string_view(text_).substr(next_, 1));
    ++next_;
    return out;
}

}  // namespace pennaro
