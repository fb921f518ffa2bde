#pragma once
// The stage after the SGML tokenizer that turns character and entity
// references into the characters they stand for, so the translator reads
// plain text: "&amp;" becomes a Word "&". The new token is recorded (with a
// compound database) as standing for the reference, so the output side can
// write the reference back.
//
// A named reference the scheme marks preserved ("&nbsp;") goes on as
// markup, copied to the output as written, followed by the character (the
// no-break space read as a Space). Numeric references of the typographic
// quotes and dashes of the single-byte range ("&#146;") get the quote and
// dash token types. A code point above U+FFFF becomes one Word of its
// surrogate pair; zero, surrogates and values above U+10FFFF stand for no
// character and stay as written, like an unknown name ("&foo;"). A
// reference cut off by a line feed or a space that stands for nothing goes
// on as its characters, one Word each.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class CompoundTokenDatabase;

class HTMLRefSubstituter : public Filter {
public:
    // compounds may be null (nothing is recorded).
    HTMLRefSubstituter(Producer* source, const MarkupTags* tags, TokenIdAllocator* allocator,
                       TokenTextTable* texts, CompoundTokenDatabase* compounds,
                       bool substituteNames = true);

    TokenId& Produce(TokenId& out) override;

    // The code point of a numeric reference's text ("&#146;", "&#x2014;",
    // "&#160"), any size; false when the text is no numeric reference.
    static bool NumericReferenceCode(std::u16string_view text, std::uint32_t* code);

private:
    void Process(TokenId token);
    TokenId NewToken(unsigned type, std::u16string_view text);

    const MarkupTags* tags_;
    CompoundTokenDatabase* compounds_;
    bool substituteNames_;
    std::deque<TokenId> queue_;
};

}  // namespace pennaro
