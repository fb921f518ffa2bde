#pragma once
// The token types of markup. They lie outside the named standard types and
// have no name in the type registry.
#include <cstdint>

#include "engine/common/TokenId.h"

namespace pennaro {

struct MarkupTokenType {
    // A start tag; also a declaration ("<!"), a processing instruction
    // ("<?"), a whole comment and a whole atomic element.
    static constexpr std::uint8_t SGMLStartTag = 69;
    static constexpr std::uint8_t SGMLEndTag = 70;
    // A character or entity reference ("&...").
    static constexpr std::uint8_t SGMLReference = 71;
    // Seen only inside the SGML tokenizer.
    static constexpr std::uint8_t SGMLCommentStart = 72;
    static constexpr std::uint8_t SGMLCommentEnd = 73;
};

// Tags, end tags and references: the tokens the markup tables answer for.
constexpr bool IsMarkupTokenType(unsigned type) {
    return type == MarkupTokenType::SGMLStartTag || type == MarkupTokenType::SGMLEndTag ||
           type == MarkupTokenType::SGMLReference;
}

// What a markup text is.
enum class MarkupKind : int { Reference = 0, Start = 1, End = 2 };

}  // namespace pennaro
