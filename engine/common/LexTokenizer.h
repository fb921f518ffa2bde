#pragma once
// The chain filter that cuts text into word-level tokens. The texts of the
// upstream tokens are run together through the word scanner; control tokens
// are held by the position where they stood in the text and put back at
// that position among the scanned tokens.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/ZREJFlexLexer.h"

namespace pennaro {

class CompoundTokenDatabase;

class LexTokenizer : public Filter, public ZREJFlexLexer {
public:
    LexTokenizer() = default;

    TokenId& Produce(TokenId& out) override;

    // When set, upstream compound tokens are noted and each scanned token that
    // holds one is recorded as a compound of its pieces.
    void SetCompoundDatabase(CompoundTokenDatabase* database) { compounds_ = database; }

protected:
    int LexerInput(char16_t* buffer, int max) override;

private:
    struct Scanned {
        TokenId id;
        std::u16string text;
        bool hasText;
    };

    Scanned ScanToken();
    bool ReleaseHeld(bool all);
    void SplitAroundCompounds(TokenId id, const std::u16string& text);
    TokenId NewWord(std::u16string_view text);

    CompoundTokenDatabase* compounds_ = nullptr;
    std::deque<TokenId> output_;
    std::size_t inputPosition_ = 0;
    std::size_t outputPosition_ = 0;
    std::u16string carry_;
    std::deque<std::pair<std::size_t, TokenId>> held_;
    std::deque<std::pair<std::size_t, TokenId>> compoundStarts_;
};

}  // namespace pennaro
