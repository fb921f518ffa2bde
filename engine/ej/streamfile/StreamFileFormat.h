#pragma once
// The block format of a stream container file (little-endian throughout).
//
// The file is a sequence of 64-byte blocks; block n holds bytes n*64 to
// n*64+63. Block 0 is the header: bytes 0-3 the owner's kind number, bytes
// 4-7 the first free block (0: none), bytes 8-63 zero when made, never read.
// Every other block starts with a 24-bit block word, then 61 data bytes:
//   bits 0-1  kind: 0 first block of a stream, 1 further block, 2 free block
//   bit 2     last flag
//   bits 3-23 with the last flag clear, the next block (of the stream or of
//             the free list); with it set, the data bytes used (0-61).
// A stream is named by its first block. Stream 1 is in every file.
#include <cstddef>
#include <cstdint>

namespace pennaro::streamfile {

inline constexpr std::size_t kBlockSize = 64;
inline constexpr std::size_t kBlockWordSize = 3;
inline constexpr std::size_t kBlockDataSize = kBlockSize - kBlockWordSize;  // 61
inline constexpr std::uint32_t kMaxBlockNumber = (1u << 21) - 1;             // 2,097,151
inline constexpr std::size_t kMaxBlocks = std::size_t{kMaxBlockNumber} + 1;  // 2,097,152
inline constexpr std::size_t kMaxFileSize = kMaxBlocks * kBlockSize;          // 128 MiB

inline constexpr std::size_t kKindOffset = 0;
inline constexpr std::size_t kFreeHeadOffset = 4;

enum class BlockKind : std::uint8_t { First = 0, Further = 1, Free = 2 };

struct BlockWord {
    BlockKind kind = BlockKind::First;
    bool last = false;
    std::uint32_t number = 0;  // next block, or used bytes when last
};

inline std::uint32_t EncodeBlockWord(const BlockWord& word) {
    return static_cast<std::uint32_t>(word.kind) | (word.last ? 4u : 0u) |
           ((word.number & kMaxBlockNumber) << 3);
}

// A kind of 3 is no kind the format has; callers treat it as damage.
inline BlockWord DecodeBlockWord(std::uint32_t bits) {
    return BlockWord{static_cast<BlockKind>(bits & 3), (bits & 4) != 0,
                     (bits >> 3) & kMaxBlockNumber};
}

}  // namespace pennaro::streamfile
