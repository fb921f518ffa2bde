#pragma once
// The head of a chain over a text held in memory: one Word token per
// character, then EOF on this and every later call. Used where a chain runs
// over a sentence given as a string (re-tokenising edited text, analysing a
// sentence for part-of-speech settings).
#include <cstddef>
#include <string>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class StringProducer : public Producer {
public:
    StringProducer(TokenIdAllocator* allocator, TokenTextTable* textTable, std::u16string text);

    TokenId& Produce(TokenId& out) override;

private:
    std::u16string text_;
    std::size_t next_ = 0;
};

// An end stage that reads nothing and ends at once: for chains whose work is
// done by pulling a stage in the middle directly.
class DummyTerminalConsumer : public TerminalConsumer {
public:
    bool Consume() override { return false; }
};

}  // namespace pennaro
