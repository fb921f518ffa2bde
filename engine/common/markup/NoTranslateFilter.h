#pragma once
// Folding text that is not to be translated, and putting it back.
//
// NoTranslateFilter folds every token between a StopTranslating and its
// StartTranslating into one NoTranslate token, whose components (in the
// compound database) are the folded tokens; the two marks are dropped. A
// region still open at the end of the text is folded before the EOF.
// NoTranslateExpander, at the end of the chain, puts the folded tokens back
// in place of each NoTranslate token.
#include <deque>
#include <vector>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class CompoundTokenDatabase;

class NoTranslateFilter : public Filter {
public:
    NoTranslateFilter(Producer* source, TokenIdAllocator* allocator,
                      CompoundTokenDatabase* compounds);

    TokenId& Produce(TokenId& out) override;

    int Depth() const { return depth_; }

protected:
    // The NoTranslate token of the folded tokens, recorded in the database.
    virtual TokenId MakeNoTranslateToken(const std::vector<TokenId>& folded);

private:
    void CloseRegion();

    CompoundTokenDatabase* compounds_;
    std::deque<TokenId> queue_;
    int depth_ = 0;
    std::vector<TokenId> folded_;
};

class NoTranslateExpander : public Filter {
public:
    NoTranslateExpander(Producer* source, TokenIdAllocator* allocator,
                        CompoundTokenDatabase* compounds);

    TokenId& Produce(TokenId& out) override;

    // The references the chain turned into characters (HTMLRefSubstituter's
    // records): a folded character that stands for one goes out as the
    // reference as written, so text not translated comes out as it came in.
    // Null (the default): the folded tokens go out as they are.
    void SetReferenceTokens(const CompoundTokenDatabase* references) { references_ = references; }

private:
    CompoundTokenDatabase* compounds_;
    const CompoundTokenDatabase* references_ = nullptr;
    std::deque<TokenId> queue_;
};

}  // namespace pennaro
