#pragma once
// A head producer that hands on a list of ready-made token ids and then EOF
// on every call; for tests and for callers that already hold their tokens.
#include <cstddef>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

class TokenListProducer : public Producer {
public:
    explicit TokenListProducer(std::vector<TokenId> ids) : ids_(std::move(ids)) {}

    TokenId& Produce(TokenId& out) override {
        out = next_ < ids_.size() ? ids_[next_++] : MakeTokenId(0, TokenType::Eof);
        return out;
    }

    // How many times the producer was asked after its list ran out.
    std::size_t Position() const { return next_; }

private:
    std::vector<TokenId> ids_;
    std::size_t next_ = 0;
};

}  // namespace pennaro
