#pragma once
// Memory for the many small records of one sentence's analysis, taken from
// large blocks and given back all at once.
#include <cstddef>
#include <memory>
#include <vector>

namespace pennaro {

class BlockPool {
public:
    static constexpr std::size_t kBlockSize = 64000;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Room for size bytes, aligned for any record.
    void* Allocate(std::size_t size);
    // Moves the blocks in use onto the released chain; unless keep is set,
    // every released block is freed.
    void Release(bool keep);

    std::size_t BlocksInUse() const { return current_.size(); }
    std::size_t ReleasedBlocks() const { return released_.size(); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    std::vector<Block> current_;
    std::vector<Block> released_;
    std::size_t used_ = 0;  // bytes used in the last block of current_
};

}  // namespace pennaro
