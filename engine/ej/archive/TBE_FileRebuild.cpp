// Rebuilding an archive's index from its records: both tries and both free
// lists are made anew by walking the record area block by block. The walk
// never reads past the file's end, and a block whose size would carry it
// past the end is damage like any unreadable block; there the helper decides
// whether the records before it are kept and the rest given up as free
// space.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {

using namespace archive_format;

bool TBE_File::RebuildIndex() {
    EditingUse use(*this);
    TBE_BusyIndicator& busy = *busyIndicator_;
    const int32_t token = busy.Begin();
    rebuilding_ = true;
    nodeGrowthAllowed_ = false;
    auto finish = [&] {
        busy.End(token);
        rebuilding_ = false;
        nodeGrowthAllowed_ = true;
    };
    try {
        stream_.RefreshSize();
        const uint64_t size = stream_.Size();
        const Header old = ReadHeader();
        const uint32_t expected = old.recordCount;

        // Free blocks at the front of the record area join the node area.
        uint64_t first = std::min<uint64_t>(std::max<uint64_t>(old.nodeAreaEnd, kHeaderSize), size);
        while (first + 4 <= size) {
            const uint16_t blockSize = stream_.ReadU16(first + kRecordSize);
            const uint16_t inUse = stream_.ReadU16(first + kRecordInUse);
            if (blockSize == 0 || inUse != 0 || blockSize < kMinRecordSize || first + blockSize > size) break;
            first += blockSize;
        }
        const auto nodeCount = static_cast<uint32_t>((first - kHeaderSize) / kNodeSize);

        UpdateScope bracket(*this);
        WriteFreshHeader(static_cast<uint32_t>(first), nodeCount > 0 ? kHeaderSize : 0, static_cast<uint32_t>(size),
                         expected);
        if (nodeCount > 0) FormatFreeNodes(kHeaderSize, nodeCount);

        // Every block up to the end (the header's count is what is being
        // repaired, so it does not stop the walk).
        uint32_t indexed = 0;
        uint64_t position = first;
        bool damaged = false;
        while (position < size) {
            busy.Step();
            if (position + 4 > size) {
                damaged = true;
                break;
            }
            const uint16_t blockSize = stream_.ReadU16(position + kRecordSize);
            const uint16_t inUse = stream_.ReadU16(position + kRecordInUse);
            if (blockSize < kMinRecordSize || position + blockSize > size || inUse > 1) {
                damaged = true;
                break;
            }
            const auto block = static_cast<uint32_t>(position);
            if (inUse == 0) {
                FreeRecord(block);
            } else {
                if (!IndexBlock(block)) {
                    damaged = true;
                    break;
                }
                // A duplicate source was freed instead.
                if (stream_.ReadU16(block + kRecordInUse) == 1) ++indexed;
            }
            position += blockSize;
        }

        if (damaged) {
            const int answer =
                helper_->ConfirmSalvage(5, std::to_string(indexed), std::to_string(expected), 0, 0);
            if (answer != 1) {
                finish();
                DropUpdateAndClose();
                return false;
            }
            SalvageTail(static_cast<uint32_t>(position), size);
        }
        WriteU32(kRecordCountOffset, indexed);
        bracket.Commit();
        finish();
        return true;
    } catch (...) {
        finish();
        if (stream_.IsOpen()) DropUpdateAndClose();
        throw;
    }
}

// Indexes the live record at `offset` in both tries, or frees it when its
// source is already indexed. False when it cannot be read, or no free node
// is left for it (the rebuild never moves records it has not reached).
bool TBE_File::IndexBlock(uint32_t offset) {
    TBEMatch record;
    try {
        ReadRecord(ReadHeader(), offset, record);
    } catch (const TBEBadFileErrorException&) {
        return false;
    }
    std::string key = record.SourceText();
    NormalizeMemoryKeyText(key, true);
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    // Two free nodes, so a record is never left in one trie only.
    const uint32_t head = stream_.ReadU32(kFreeNodeHeadOffset);
    if (head == 0 || ReadNode(ReadHeader(), head).parent == 0) return false;

    WriteU32(offset + kRecordForwardNode, 0);
    WriteU32(offset + kRecordBackwardNode, 0);
    if (ReadHeader().forwardRoot == 0) {
        const uint32_t forwardNode = AllocateNode();
        const uint32_t backwardNode = AllocateNode();
        WriteU32(offset + kRecordForwardNode, forwardNode);
        WriteU32(offset + kRecordBackwardNode, backwardNode);
        MakeSingleKeyTrie(forwardNode, offset, key, true);
        MakeSingleKeyTrie(backwardNode, offset, key, false);
        return true;
    }
    std::string search = key;
    TBEMatch candidate;
    if (FindExact(search, candidate, true)) {
        FreeRecord(offset);
        return true;
    }
    const uint32_t forwardNode = AllocateNode();
    WriteNode(Node{forwardNode, offset, 0, 0, 0, 0});
    WriteU32(offset + kRecordForwardNode, forwardNode);
    std::string candidateKey = candidate.SourceText();
    NormalizeMemoryKeyText(candidateKey, true);
    InsertNode(forwardNode, key, CriticalBit(key, candidateKey, true).value(), true);

    search = key;
    TBEMatch backwardCandidate;
    if (FindExact(search, backwardCandidate, false)) return true;
    const uint32_t backwardNode = AllocateNode();
    WriteNode(Node{backwardNode, offset, 0, 0, 0, 0});
    WriteU32(offset + kRecordBackwardNode, backwardNode);
    if (ReadHeader().backwardRoot == 0) {
        MakeSingleKeyTrie(backwardNode, offset, key, false);
        return true;
    }
    std::string backwardKey = backwardCandidate.SourceText();
    NormalizeMemoryKeyText(backwardKey, true);
    InsertNode(backwardNode, key, CriticalBit(key, backwardKey, false).value(), false);
    return true;
}

// Gives up everything from `position` to the end as free blocks of at most
// 65,535 bytes, none under 28: where the last piece would be shorter, the
// piece before it leaves it the bytes it lacks. A tail under 28 bytes becomes
// one 28-byte block, the file growing to hold it.
void TBE_File::SalvageTail(uint32_t position, uint64_t size) {
    uint64_t remaining = size > position ? size - position : 0;
    if (remaining == 0) return;
    if (remaining < kMinRecordSize) {
        WriteU32(kFileLengthOffset, position + kMinRecordSize);
        remaining = kMinRecordSize;
    }
    const TBEMatch empty;
    uint64_t at = position;
    while (remaining > 0) {
        uint64_t piece = std::min<uint64_t>(remaining, kMaxRecordSize);
        if (remaining - piece > 0 && remaining - piece < kMinRecordSize) piece = remaining - kMinRecordSize;
        WriteRecord(static_cast<uint32_t>(at), static_cast<uint32_t>(piece), empty, 0, 0);
        FreeRecord(static_cast<uint32_t>(at));
        at += piece;
        remaining -= piece;
    }
}

}  // namespace pennaro
