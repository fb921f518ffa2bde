/*
 * Hands out memory by moving an offset through the last block in use, so there is no freeing of
 * single records. Release ends the life of everything handed out since the previous one, and with
 * keep set the same bytes are given out again later. No constructors or destructors run here.
 */
#include "engine/ej/core/BlockPool.h"

#include <algorithm>
#include <iterator>

namespace pennaro {

void* BlockPool::Allocate(std::size_t size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    // Rounding keeps used_ a multiple of kAlign, so the next result is aligned too: with an
    // alignment of 16, a request for 20 bytes takes 32.
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (current_.empty() || current_.back().size - used_ < size) {
        // A released block is reused before a new one is made.
        if (!released_.empty() && released_.back().size >= size) {
            current_.push_back(std::move(released_.back()));
            released_.pop_back();
        } else {
            // A request above kBlockSize gets a block of its own size.
            const std::size_t blockSize = std::max(size, kBlockSize);
            current_.push_back({std::make_unique<std::byte[]>(blockSize), blockSize});
        }
        used_ = 0;
    }
    void* result = current_.back().bytes.get() + used_;
    used_ += size;
    return result;
}

void BlockPool::Release(bool keep) {
    std::move(current_.begin(), current_.end(), std::back_inserter(released_));
    current_.clear();
    used_ = 0;
    if (!keep) released_.clear();
}

}  // namespace pennaro
