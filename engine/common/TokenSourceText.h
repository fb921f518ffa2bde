#pragma once
// The text a chain's token stands for in the text the chain read, so that a
// stage at the end of a chain can give back what the caller wrote whatever
// the stages in between merged or replaced:
// - a token the markup chains recorded as holding character references (the
//   reference table): the texts of its recorded tokens, the references as
//   written;
// - a folded region (the no-translate table): the source texts of its
//   tokens, each by these same rules;
// - any other token: its own text, nothing for a token without one.
// Either table may be null (plain chains have neither).
#include <string>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

class CompoundTokenDatabase;
class TokenTextTable;

void AppendTokenSourceText(TokenId token, const TokenTextTable& texts,
                           const CompoundTokenDatabase* references,
                           const CompoundTokenDatabase* noTranslate, std::u16string& out);

// The texts of the tokens that have one, in order (tokens without a text add
// nothing); with the tables, each token's source text as above.
std::u16string TokensToText(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                            const CompoundTokenDatabase* references = nullptr,
                            const CompoundTokenDatabase* noTranslate = nullptr);

}  // namespace pennaro
