#include "engine/common/TokenSourceText.h"

#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

// Folded regions do not nest in the chains; the bound only keeps a table
// that lists a token among its own components from recursing without end.
constexpr int kMaxDepth = 8;

void Append(TokenId token, const TokenTextTable& texts, const CompoundTokenDatabase* references,
            const CompoundTokenDatabase* noTranslate, std::u16string& out, int depth) {
    std::vector<TokenId> components;
    if (references != nullptr && references->GetComponents(token, components)) {
        for (TokenId component : components) out += texts.TextOf(component);
        return;
    }
    if (depth < kMaxDepth && noTranslate != nullptr &&
        noTranslate->GetComponents(token, components)) {
        for (TokenId component : components)
            Append(component, texts, references, noTranslate, out, depth + 1);
        return;
    }
    out += texts.TextOf(token);
}

}  // namespace

void AppendTokenSourceText(TokenId token, const TokenTextTable& texts,
                           const CompoundTokenDatabase* references,
                           const CompoundTokenDatabase* noTranslate, std::u16string& out) {
    Append(token, texts, references, noTranslate, out, 0);
}

std::u16string TokensToText(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                            const CompoundTokenDatabase* references,
                            const CompoundTokenDatabase* noTranslate) {
    std::u16string out;
    for (TokenId token : tokens) Append(token, texts, references, noTranslate, out, 0);
    return out;
}

}  // namespace pennaro
