#pragma once
// The stages of a translation chain. Tokens travel one at a time from the
// head producer through filters to a terminal consumer, which pulls them:
// each stage asks its upstream stage for the next token. No stage owns
// another stage or the chain's allocator and text table.
//
// Produce hands on exactly one token id per call. EOF ends the input; a stage
// hands EOF on once its upstream gave EOF and it holds nothing, and answers
// EOF again when asked again. Control tokens a stage does not know pass on
// unchanged and in order. Failures are thrown, never returned.
#include "engine/common/TokenId.h"

namespace pennaro {

class TokenIdAllocator;
class TokenTextTable;

class Producer {
public:
    virtual ~Producer() = default;
    virtual void SetTokenIdAllocator(TokenIdAllocator* allocator) { allocator_ = allocator; }
    virtual void SetTokenTextTable(TokenTextTable* textTable) { textTable_ = textTable; }
    virtual TokenId& Produce(TokenId& out) = 0;

    TokenIdAllocator* Allocator() const { return allocator_; }
    TokenTextTable* TextTable() const { return textTable_; }

private:
    TokenIdAllocator* allocator_ = nullptr;
    TokenTextTable* textTable_ = nullptr;
};

class Consumer {
public:
    virtual ~Consumer() = default;
    virtual Producer* GetProducer() const { return producer_; }
    virtual void SetProducer(Producer* producer) { producer_ = producer; }

protected:
    // The next token of the upstream stage.
    TokenId Pull() {
        TokenId id = kNoTokenId;
        GetProducer()->Produce(id);
        return id;
    }

private:
    Producer* producer_ = nullptr;
};

// A stage in the middle: the stage before it is its producer; the stage after
// it links to its Producer side.
class Filter : public Consumer, public Producer {};

// The end of a chain. Consume performs one step (typically one sentence) and
// answers true while there is more to do, false once it met EOF.
class TerminalConsumer : public Consumer {
public:
    virtual void SetTokenTextTable(TokenTextTable* textTable) { textTable_ = textTable; }
    virtual bool Consume() = 0;

protected:
    TokenTextTable* textTable_ = nullptr;
};

}  // namespace pennaro
