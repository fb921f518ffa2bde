#include "engine/common/FlexLexer.h"

#include <algorithm>
#include <cstdio>

namespace pennaro {

FlexLexer::FlexLexer() : buffer_(kBufferSize + 2) {}

void FlexLexer::LexerError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    throw ScannerError(message);
}

void FlexLexer::Accept(std::size_t length) {
    matchStart_ = start_;
    matchLength_ = length;
    start_ += length;
}

int FlexLexer::Refill(std::size_t offset) {
    while (start_ + offset >= count_) {
        cutByBuffer_ = false;
        if (endOfInput_) return -1;
        // The unfinished match moves to the front of the buffer.
        if (start_ > 0) {
            std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(count_), buffer_.begin());
            count_ -= start_;
            matchStart_ = matchStart_ >= start_ ? matchStart_ - start_ : 0;
            start_ = 0;
        }
        const std::size_t room = kBufferSize - count_;
        // A match as long as the buffer ends there; the rest of its run is
        // the next match.
        if (room == 0) {
            cutByBuffer_ = true;
            return -1;
        }
        const int read = LexerInput(buffer_.data() + count_, static_cast<int>(std::min(room, kReadSize)));
        if (read < 0) LexerError("input in flex scanner failed");
        if (read == 0) {
            endOfInput_ = true;
            return -1;
        }
        count_ += static_cast<std::size_t>(read);
    }
    return buffer_[start_ + offset];
}

}  // namespace pennaro
