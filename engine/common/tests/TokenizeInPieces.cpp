#include "TokenizeInPieces.h"

#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

std::vector<std::pair<unsigned, std::u16string>> TokenizeInPieces(const std::u16string& text,
                                                                  std::size_t piece) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    for (std::size_t at = 0; at < text.size(); at += piece) {
        builder.Word(std::u16string_view(text).substr(at, piece));
    }
    TokenListProducer source(builder.Ids());
    LexTokenizer tokenizer;
    tokenizer.SetProducer(&source);
    tokenizer.SetTokenIdAllocator(&allocator);
    tokenizer.SetTokenTextTable(&texts);
    std::vector<std::pair<unsigned, std::u16string>> out;
    for (;;) {
        TokenId id = 0;
        tokenizer.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) return out;
        out.emplace_back(TokenTypeOf(id), std::u16string(texts.TextOf(id)));
    }
}

}  // namespace pennaro
