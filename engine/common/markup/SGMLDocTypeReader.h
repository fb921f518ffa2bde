#pragma once
// The document type of an SGML text: its text is read through the SGML
// tokenizer (markup classified by SGML syntax alone, no scheme) only as far
// as its document type declaration, and the identifier written there is
// given back: after PUBLIC the public identifier, after SYSTEM the system
// identifier. Empty when there is none.
//
// The first markup token named "!DOCTYPE" (any case) ends the scan, whether
// or not an identifier can be read from it. A comment that holds a whole
// declaration with an identifier, before any real one, counts as that
// declaration; other comments are passed over. A text without either is read
// to its end.
//
// In the declaration, "<!DOCTYPE" and the keyword are matched in exact case;
// the literal runs from the character after the keyword's blanks (whatever
// it is) to that character's next occurrence.
#include <string>
#include <string_view>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class TokenIdAllocator;

// `producer` gives one token per character of the text; it gets `allocator`
// and a text table of the reader's own.
std::u16string ReadSGMLDocType(Producer& producer, TokenIdAllocator& allocator);

// The identifier of a declaration's text, or false when none can be read.
bool ParseDocTypeDeclaration(std::u16string_view text, std::u16string& identifier);

}  // namespace pennaro
