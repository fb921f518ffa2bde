#include "platform/com/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/sync/LastError.h"

namespace pennaro {

namespace {

struct Block {
    char* data = nullptr;
    SIZE_T size = 0;
    UINT flags = 0;
    UINT locks = 0;
};

struct Table {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, Block> blocks;
    std::uint64_t next = 1;
};

Table& TheTable() {
    static Table* table = new Table;  // outlives every static destructor that may free blocks
    return *table;
}

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT |
                             GMEM_MODIFY | GMEM_SHARE | GMEM_NOT_BANKED;
constexpr SIZE_T kLargest = SIZE_T{1} << 40;

char* AllocateBytes(SIZE_T bytes, bool zero) {
    // A block of zero bytes still has an address.
    const SIZE_T n = bytes == 0 ? 1 : bytes;
    return static_cast<char*>(zero ? std::calloc(1, n) : std::malloc(n));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if ((flags & ~kKnownFlags) != 0 || (flags & GMEM_MODIFY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HGLOBAL();
    }
    char* data = bytes > kLargest ? nullptr : AllocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HGLOBAL();
    }
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const std::uint64_t id = table.next++;
    table.blocks.emplace(id, Block{data, bytes, flags, 0});
    return HGLOBAL(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HGLOBAL();
    }
    Block& block = it->second;
    if (flags & GMEM_MODIFY) {
        block.flags = (block.flags & ~GMEM_MOVEABLE) | (flags & GMEM_MOVEABLE);
        return handle;
    }
    if (bytes > kLargest) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HGLOBAL();
    }
    if (bytes > block.size && block.locks != 0 && (flags & GMEM_MOVEABLE) == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HGLOBAL();
    }
    char* data = AllocateBytes(bytes, false);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HGLOBAL();
    }
    const SIZE_T kept = bytes < block.size ? bytes : block.size;
    std::memcpy(data, block.data, kept);
    if (bytes > kept) {
        std::memset(data + kept, 0, bytes - kept);
    }
    std::free(block.data);
    block.data = data;
    block.size = bytes;
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    std::free(it->second.data);
    table.blocks.erase(it);
    return HGLOBAL();
}

void* GlobalLock(HGLOBAL handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--it->second.locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second.size;
}

UINT GlobalFlags(HGLOBAL handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle.Value());
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    return it->second.locks & 0xFF;
}

}  // namespace pennaro
