#pragma once
// Room for many short 16-bit texts, carved first-fit out of 16384-character
// blocks so that a text costs no allocation of its own. Nothing is given back
// before Clear.
#include <cstddef>
#include <memory>
#include <vector>

namespace pennaro {

class StringBlockPool {
public:
    static constexpr std::size_t kBlockSize = 16384;

    struct Span {
        char16_t* start;
        std::size_t length;
    };

    StringBlockPool() = default;
    StringBlockPool(const StringBlockPool&) = delete;
    StringBlockPool& operator=(const StringBlockPool&) = delete;

    // Room for count characters.
    char16_t* Allocate(std::size_t count);
    // Frees every block.
    void Clear();

    // The sizes of the blocks, in the order they were made.
    std::vector<std::size_t> BlockSizes() const;
    const std::vector<Span>& FreeSpans() const { return freeSpans_; }

private:
    struct Block {
        std::unique_ptr<char16_t[]> characters;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::vector<Span> freeSpans_;
};

}  // namespace pennaro
