#include "engine/common/StringBlockPool.h"

namespace pennaro {

char16_t* StringBlockPool::Allocate(std::size_t count) {
    for (auto span = freeSpans_.begin(); span != freeSpans_.end(); ++span) {
        if (span->length < count) continue;
        char16_t* start = span->start;
        if (span->length - count <= 2) {
            // A remnant of two characters or less is never worth keeping.
            freeSpans_.erase(span);
        } else {
            span->start += count;
            span->length -= count;
        }
        return start;
    }
    const std::size_t size = count + 2 >= kBlockSize ? count : kBlockSize;
    Block block{std::make_unique<char16_t[]>(size), size};
    char16_t* start = block.characters.get();
    blocks_.push_back(std::move(block));
    if (size > count) freeSpans_.push_back({start + count, size - count});
    return start;
}

void StringBlockPool::Clear() {
    blocks_.clear();
    freeSpans_.clear();
}

std::vector<std::size_t> StringBlockPool::BlockSizes() const {
    std::vector<std::size_t> sizes;
    sizes.reserve(blocks_.size());
    for (const auto& block : blocks_) sizes.push_back(block.size);
    return sizes;
}

}  // namespace pennaro
