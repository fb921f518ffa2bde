#pragma once
// Whether a token may still stand before a page's body: anything that is
// not a tag (text, a markup token without text or one that does not parse),
// an HTML start tag, a HEAD start or end tag, or a tag the scheme lets
// stand inside HEAD. The first token that fails this starts the body.
#include "engine/common/TokenId.h"

namespace pennaro {

class SGMLMarkupTags;
class TokenTextTable;

bool BelongsBeforeBody(const SGMLMarkupTags& tags, const TokenTextTable& texts, TokenId token);

}  // namespace pennaro
