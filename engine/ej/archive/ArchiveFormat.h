#pragma once
// Layout of a translation-memory archive file. One file in three areas: a
// 48-byte header, an array of 20-byte trie nodes, then variable-size records
// up to the end of the file. Every integer is big-endian; every link and
// offset is an absolute file offset, 0 meaning "none".
#include <cstdint>

namespace pennaro::archive_format {

// Header fields (offsets from the start of the file).
inline constexpr uint32_t kTagOffset = 0;
inline constexpr uint32_t kVersionOffset = 4;
inline constexpr uint32_t kCharacterSetOffset = 6;
inline constexpr uint32_t kUpdateFlagOffset = 8;
inline constexpr uint32_t kReservedShortOffset = 10;
inline constexpr uint32_t kNodeAreaStartOffset = 12;
inline constexpr uint32_t kNodeAreaEndOffset = 16;
inline constexpr uint32_t kForwardRootOffset = 20;
inline constexpr uint32_t kBackwardRootOffset = 24;
inline constexpr uint32_t kRepairMarkOffset = 28;  // non-zero: needs repair
inline constexpr uint32_t kFreeNodeHeadOffset = 32;
inline constexpr uint32_t kFreeRecordHeadOffset = 36;
inline constexpr uint32_t kFileLengthOffset = 40;
inline constexpr uint32_t kRecordCountOffset = 44;
inline constexpr uint32_t kHeaderSize = 48;

inline constexpr unsigned char kTag[4] = {0x30, 0x2E, 0x34, 0x20};  // "0.4 "
inline constexpr uint16_t kCurrentVersion = 4;
inline constexpr uint16_t kShiftJisCharacterSet = 2;

// Node fields (offsets from the start of a node).
inline constexpr uint32_t kNodeRecord = 0;
inline constexpr uint32_t kNodeParent = 4;  // next free node in a free node
inline constexpr uint32_t kNodeLeft = 8;
inline constexpr uint32_t kNodeRight = 12;
inline constexpr uint32_t kNodeBit = 16;
inline constexpr uint32_t kNodeSize = 20;
// Bit index of a node that holds a key but tests no bit.
inline constexpr uint32_t kUnsplitLeafBit = 0xFFFF;

// Record fields (offsets from the start of a record).
inline constexpr uint32_t kRecordSize = 0;          // u16, the allocated size
inline constexpr uint32_t kRecordInUse = 2;         // u16, 1 live, 0 free
inline constexpr uint32_t kRecordForwardNode = 4;   // u32; next free record when free
inline constexpr uint32_t kRecordBackwardNode = 8;  // u32
inline constexpr uint32_t kRecordReserved = 12;     // u32
inline constexpr uint32_t kRecordStringOffsets = 16;  // four u16
inline constexpr uint32_t kRecordStrings = 24;
inline constexpr uint32_t kRecordStringCount = 4;
// The smallest block: the fixed part plus four empty strings.
inline constexpr uint32_t kMinRecordSize = 28;
inline constexpr uint32_t kMaxRecordSize = 0xFFFF;

// A new archive has this many free nodes.
inline constexpr uint32_t kNodesPerGrowth = 2000;
inline constexpr uint32_t kNewArchiveSize = kHeaderSize + kNodesPerGrowth * kNodeSize;

}  // namespace pennaro::archive_format
