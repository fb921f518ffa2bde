#pragma once
// The head of the sink's chain: the text the engine writes (from any
// thread) goes into a buffer; the chain thread takes it out as Word tokens,
// waiting while the buffer is empty, and gets EOF once the writer said the
// input has ended and everything is taken.
//
// A token holds up to kMaxTokenText characters of what is there (the
// tokenizer runs Word texts together), and the text of a token is dropped
// from the text table when the next one is asked for, so a long page is
// never held whole: the buffer keeps only what the chain has not taken.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class MutexStringProducer final : public Producer {
  public:
    static constexpr std::size_t kMaxTokenText = 4096;

    // Any thread.
    void Append(std::u16string_view text);
    void EndOfInput();
    bool Ended() const;
    // Runs `work` under the producer's lock (the trailer is set and read so).
    template <typename Work>
    auto Locked(Work&& work) const {
        std::lock_guard hold(lock_);
        return work();
    }

    // The chain thread.
    TokenId& Produce(TokenId& out) override;

  private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::u16string buffer_;
    bool ended_ = false;
    TokenId last_ = kNoTokenId;
};

}  // namespace pennaro
