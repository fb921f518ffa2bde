/*
 * Both stages answer Produce from the front of a queue and pull from their source only while it is
 * empty, because one pulled token may yield no output or several tokens. In the filter a depth
 * counter decides whether a token is gathered or passed on. The expander finds the gathered tokens
 * through the compound database, so it has to be given the one the filter recorded them in.
 */
#include "engine/common/markup/NoTranslateFilter.h"

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"

namespace pennaro {

NoTranslateFilter::NoTranslateFilter(Producer* source, TokenIdAllocator* allocator,
                                     CompoundTokenDatabase* compounds)
    : compounds_(compounds) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
}

TokenId NoTranslateFilter::MakeNoTranslateToken(const std::vector<TokenId>& folded) {
    const TokenId token = Allocator()->NewToken(TokenType::NoTranslate);
    if (compounds_ != nullptr) compounds_->Add(token, folded);
    return token;
}

// Only the outermost end folds. For Stop, a, Stop, b, Start, c, Start the depth runs 1, 2, 1, 0,
// and a, b and c become one token. A region with nothing in it yields no token.
void NoTranslateFilter::CloseRegion() {
    --depth_;
    if (depth_ >= 1) return;
    if (!folded_.empty()) {
        queue_.push_back(MakeNoTranslateToken(folded_));
        folded_.clear();
    }
}

TokenId& NoTranslateFilter::Produce(TokenId& out) {
    while (queue_.empty()) {
        const TokenId token = Pull();
        switch (TokenTypeOf(token)) {
            case TokenType::Eof:
                // Setting zero first makes CloseRegion fold however many regions are still open;
                // the folded token must be queued before the EOF.
                depth_ = 0;
                CloseRegion();
                queue_.push_back(token);
                break;
            case TokenType::StopTranslating:
                ++depth_;
                break;
            case TokenType::StartTranslating:
                CloseRegion();
                break;
            default:
                if (depth_ > 0) {
                    folded_.push_back(token);
                } else {
                    queue_.push_back(token);
                }
        }
    }
    out = queue_.front();
    queue_.pop_front();
    return out;
}

NoTranslateExpander::NoTranslateExpander(Producer* source, TokenIdAllocator* allocator,
                                         CompoundTokenDatabase* compounds)
    : compounds_(compounds) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
}

TokenId& NoTranslateExpander::Produce(TokenId& out) {
    while (queue_.empty()) {
        const TokenId token = Pull();
        if (TokenTypeOf(token) == TokenType::NoTranslate) {
            std::vector<TokenId> components;
            if (compounds_ != nullptr && compounds_->GetComponents(token, components)) {
                std::vector<TokenId> written;
                for (TokenId component : components) {
                    written.clear();
                    // A component without a recorded reference, or with an empty record, goes out
                    // as itself.
                    if (references_ != nullptr && references_->GetComponents(component, written) &&
                        !written.empty()) {
                        queue_.insert(queue_.end(), written.begin(), written.end());
                    } else {
                        queue_.push_back(component);
                    }
                }
            }
        } else {
            queue_.push_back(token);
        }
    }
    out = queue_.front();
    queue_.pop_front();
    return out;
}

}  // namespace pennaro
