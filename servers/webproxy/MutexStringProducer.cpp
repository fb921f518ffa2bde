#include "servers/webproxy/MutexStringProducer.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

void MutexStringProducer::Append(std::u16string_view text) {
    {
        std::lock_guard hold(lock_);
        if (ended_) return;  // an engine still writing after the page was closed
        buffer_.append(text);
    }
    changed_.notify_all();
}

void MutexStringProducer::EndOfInput() {
    {
        std::lock_guard hold(lock_);
        ended_ = true;
    }
    changed_.notify_all();
}

bool MutexStringProducer::Ended() const {
    std::lock_guard hold(lock_);
    return ended_;
}

TokenId& MutexStringProducer::Produce(TokenId& out) {
    if (last_ != kNoTokenId) {
        TextTable()->Erase(TokenSerialOf(last_));
        last_ = kNoTokenId;
    }
    std::u16string text;
    {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [&] { return !buffer_.empty() || ended_; });
        if (buffer_.empty()) {
            out = Allocator()->NewToken(TokenType::Eof);
            return out;
        }
        std::size_t n = std::min(buffer_.size(), kMaxTokenText);
        // Keep a surrogate pair together.
        if (n < buffer_.size() && buffer_[n - 1] >= 0xD800 && buffer_[n - 1] <= 0xDBFF) --n;
        if (n == 0) n = 1;
        text = buffer_.substr(0, n);
        buffer_.erase(0, n);
    }
    out = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(out, text);
    last_ = out;
    return out;
}

}  // namespace pennaro
