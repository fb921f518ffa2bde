#include "platform/com/TaskMemory.h"

#include <cstdlib>

namespace pennaro {

// A request for zero bytes still answers a block, as callers free what they get.
void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void* CoTaskMemRealloc(void* block, std::size_t bytes) {
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(void* block) { std::free(block); }

}  // namespace pennaro
