#pragma once
// The element structure of a page as its tokens went by: every recorded token
// with the element it stands in, which start tag each end tag closes, and
// where elements without an end tag ended implicitly. The annotator after the
// translator asks it which elements were open at a source token, so that a
// translated word can be put back inside the same elements.
//
// Elements are nodes; a node's parent is the element it stands in. Empty
// markup (empty elements, references, declarations, comments) is made the
// current node like an element, so the tokens after it count it as open
// until an end tag closes the elements around it; the annotator puts such a
// token out once however often it is open.
//
// One state per chain, used on the chain's thread only. The record grows for
// the life of the chain; Reset starts it afresh.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/common/TokenId.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class TokenIdAllocator;
class TokenTextTable;

class HTMLState {
public:
    HTMLState(const SGMLMarkupTags* tags, TokenTextTable* texts, TokenIdAllocator* allocator);

    // Adds a token to the record.
    void Record(TokenId token);
    // Starts a new record from markup and text pieces (the markup a chain was
    // given to start from), then records a new EndOfSentence.
    void Reset(const std::vector<std::u16string>& pieces);

    // The elements enclosing a recorded token, outermost first; false when
    // the token is not in the record.
    bool GetOpenElements(TokenId token, std::vector<TokenId>* out) const;
    // The elements enclosing the current element, outermost first, then the
    // current element; when no implied end is pending, a new Word with an
    // empty text at the end. Empty when there is no current element.
    std::vector<TokenId> GetCurrentOpenElements();
    // The texts of the current open elements, without leading white space
    // (the empty Word is not listed).
    std::vector<std::u16string> GetOpenTagTexts() const;
    // The tokens recorded after the given one, up to the next EndOfSentence
    // (not included), latest first.
    std::vector<TokenId> GetTokensSince(TokenId token) const;

    bool GetPartner(TokenId startTag, TokenId* endTag) const;
    bool GetImpliedEnd(TokenId token, TokenId* element) const;
    // Follows the implied ends from the token: the element that ended just
    // before it, then the one that ended with that one, and so on (closing
    // order, innermost first), each appended.
    bool GetImpliedEnds(TokenId token, std::vector<TokenId>* elements) const;

    // The token of the innermost open element; kNoTokenId when none.
    TokenId Current() const;
    bool EndPending() const { return TokenTypeOf(pendingEnd_) != 0; }
    std::size_t Size() const { return nodes_.size(); }

private:
    static constexpr int kNone = -1;
    struct Node {
        TokenId token;
        int parent;
    };

    std::u16string_view TextOf(TokenId token) const;
    bool IsBlank(TokenId token) const;
    // A markup token whose text classifies; its kind written out.
    bool Classified(TokenId token, MarkupKind* kind) const;
    bool IsOpeningNode(TokenId token) const;
    int Append(TokenId token);
    void HandleEndTag(TokenId endTag);
    void EndElementsThatCannotHold(TokenId startTag);
    std::vector<int> Chain(int node) const;

    const SGMLMarkupTags* tags_;
    TokenTextTable* texts_;
    TokenIdAllocator* allocator_;
    std::vector<Node> nodes_;
    std::unordered_map<std::uint32_t, int> nodeBySerial_;
    int current_ = kNone;
    std::map<std::uint32_t, TokenId> pairs_;
    std::map<std::uint32_t, TokenId> impliedEnds_;
    TokenId pendingEnd_ = kNoTokenId;
};

}  // namespace pennaro
