/*
 * Maps handles to shared kernel objects through one process-wide table of slots. Adding fills a
 * freed slot or appends one, lookup returns a new shared reference, and closing empties the slot
 * and moves its generation on before offering it for reuse. One mutex guards the slots and the
 * free list together, and an object's own close callback runs after that mutex is released.
 */
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sync/detail/KernelObject.h"

namespace pennaro::sync_detail {
namespace {

// A handle is (generation << 32) | (slot index + 1). The generation changes
// each time a slot is reused, so a closed handle never names a newer object.
struct Slot {
    std::uint32_t generation = 1;
    std::shared_ptr<KernelObject> object;
};

struct Table {
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

Table& TheTable() {
    static Table* table = new Table;  // outlives threads still running at exit
    return *table;
}

bool Decode(HANDLE handle, std::uint32_t& index, std::uint32_t& generation) {
    std::uint64_t value = handle.Value();
    std::uint32_t low = static_cast<std::uint32_t>(value);
    // A low half of zero names no slot, since indexes are stored plus one.
    if (low == 0 || handle == INVALID_HANDLE_VALUE) return false;
    index = low - 1;
    generation = static_cast<std::uint32_t>(value >> 32);
    return true;
}

}  // namespace

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
    Table& table = TheTable();
    // Counted per handle: an object added twice needs two closes before LastHandleClosed runs.
    object->handles_.fetch_add(1);
    std::lock_guard guard(table.lock);
    std::uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = std::move(object);
    // Slot 0 first yields 0x100000001; after one close and reuse it yields 0x200000001.
    return HANDLE{(std::uint64_t{slot.generation} << 32) | (index + 1)};
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) {
    std::uint32_t index, generation;
    if (!Decode(handle, index, generation)) return nullptr;
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    if (index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    if (slot.generation != generation) return nullptr;
    return slot.object;
}

bool HandleTable::Close(HANDLE handle) {
    std::uint32_t index, generation;
    if (!Decode(handle, index, generation)) return false;
    // Declared outside the locked block so that dropping what may be the last reference, and with
    // it the destructor, happens after the table is unlocked.
    std::shared_ptr<KernelObject> object;
    Table& table = TheTable();
    {
        std::lock_guard guard(table.lock);
        if (index >= table.slots.size()) return false;
        Slot& slot = table.slots[index];
        if (slot.generation != generation || !slot.object) return false;
        object = std::move(slot.object);
        slot.object.reset();
        // Generation 0 and all-ones never occur, so no handle equals
        // INVALID_HANDLE_VALUE.
        if (++slot.generation == 0xFFFFFFFFu) slot.generation = 1;
        table.freeSlots.push_back(index);
    }
    if (object->handles_.fetch_sub(1) == 1) object->LastHandleClosed();
    return true;
}

}  // namespace pennaro::sync_detail
