#pragma once
// The first stage of a markup chain. The texts of the source's Word tokens
// are run together through the SGML scanner; out come one token per piece of
// markup (start tag, end tag, reference), one SGMLStartTag per whole comment
// and per atomic element's start tag with all its content (then its end
// tag), and one Word per character of plain text. A TokenBreak follows every
// tag that breaks the flow of text. Every other source token is a control
// token: it comes out at the place in the text where it stood, after the
// tokens that hold the text before it.
//
// The texts handed out, run together, are the text taken in: malformed
// markup comes out as characters, a tag split by a line feed inside a
// quoted value is glued back when its ">" arrives, and a comment or atomic
// element of any length is handed on whole. A tag whose end the scanner
// cannot see within its buffer passes as characters (and is glued back the
// same way); the first such tag is reported as a warning. Failures of the
// source are passed on, never taken for the end of the text.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/SGMLFlexLexer.h"

namespace pennaro {

class MarkupSchemeErrors;
class SGMLMarkupTags;

class SGMLTokenizer : public Filter, public SGMLFlexLexer {
public:
    // The tags' token-texts pointer is set to texts; tags must outlive this.
    SGMLTokenizer(Producer* source, SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                  TokenTextTable* texts);

    void SetTokenTextTable(TokenTextTable* texts) override;
    TokenId& Produce(TokenId& out) override;

    // Where the warning about markup too long for the scanner goes; may be
    // null (the default): nothing is reported.
    void SetMessages(MarkupSchemeErrors* messages) { messages_ = messages; }

protected:
    int LexerInput(char16_t* buffer, int max) override;

private:
    struct Token {
        TokenId id;
        std::u16string text;
    };

    // One token read from the scanner, comments and atomic elements gathered.
    void ReadToken();
    // The next read token, and the tokens that a split tag glues together.
    std::vector<Token> ReadGlued();
    Token NextRead();
    bool ReleasePending(bool all);
    void WarnOfCutTags();

    SGMLMarkupTags* tags_;
    MarkupSchemeErrors* messages_ = nullptr;
    std::deque<TokenId> output_;
    std::deque<Token> read_;
    std::deque<std::pair<std::size_t, TokenId>> pending_;
    std::size_t inputPosition_ = 0;
    std::size_t outputPosition_ = 0;
    std::u16string leftover_;
    std::size_t leftoverAt_ = 0;
    bool warned_ = false;
};

}  // namespace pennaro
