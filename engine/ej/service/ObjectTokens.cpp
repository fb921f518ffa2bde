/*
 * Hands out 32-bit tokens for object pointers from one process-wide table, with each operation
 * holding the table's mutex.
 */
#include "engine/ej/service/ObjectTokens.h"

#include <mutex>
#include <unordered_map>

namespace pennaro {
namespace {

struct TokenTable {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, void*> objects;
    std::uint32_t last = 0;
};

TokenTable& Table() {
    static TokenTable table;
    return table;
}

}  // namespace

std::uint32_t ObjectTokens::Register(void* object) {
    TokenTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The counter may wrap: after 0xFFFFFFFF comes 0, which is skipped, as is a token still
    // registered. With 1 live and 2 free, the next token is 2.
    do {
        ++t.last;
    } while (t.last == 0 || t.objects.count(t.last) != 0);
    t.objects.emplace(t.last, object);
    return t.last;
}

void ObjectTokens::Unregister(std::uint32_t token) {
    TokenTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.objects.erase(token);
}

void* ObjectTokens::Find(std::uint32_t token) {
    TokenTable& t = Table();
    std::lock_guard lock(t.mutex);
    const auto found = t.objects.find(token);
    return found == t.objects.end() ? nullptr : found->second;
}

}  // namespace pennaro
