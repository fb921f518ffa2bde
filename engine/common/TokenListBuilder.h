#pragma once
// Builds a list of pipeline token ids with their texts, as the word scanner
// would hand them on, for tests of the stages and of the linguistic core.
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenId.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

class TokenListBuilder {
public:
    TokenListBuilder(TokenIdAllocator& allocator, TokenTextTable& texts)
        : allocator_(allocator), texts_(texts) {}

    // A token of the type; text types get the text (control types ignore it).
    TokenListBuilder& Add(unsigned type, std::u16string_view text = {});

    // A plain reading of simple text: runs of letters, digits, "." inside words
    // and "'" become Word (all digits: Number), runs of blanks Space (Tab with a
    // tab or three or more), line feeds Newline, the ASCII marks their own
    // types and anything else a one-character Word.
    TokenListBuilder& Text(std::u16string_view text);

    TokenListBuilder& Word(std::u16string_view text) { return Add(TokenType::Word, text); }
    TokenListBuilder& Number(std::u16string_view text) { return Add(TokenType::Number, text); }
    TokenListBuilder& Space() { return Add(TokenType::Space, u" "); }
    TokenListBuilder& Period() { return Add(TokenType::Period, u"."); }
    TokenListBuilder& Newline() { return Add(TokenType::Newline, u"\n"); }
    TokenListBuilder& EndOfSentence() { return Add(TokenType::EndOfSentence); }

    const std::vector<TokenId>& Ids() const { return ids_; }
    TokenId Last() const { return ids_.back(); }

private:
    TokenIdAllocator& allocator_;
    TokenTextTable& texts_;
    std::vector<TokenId> ids_;
};

}  // namespace pennaro
