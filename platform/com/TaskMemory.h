#pragma once
// The task allocator: memory that one side of a call allocates and the other
// frees (out strings, out arrays of the object calls).
#include <cstddef>

namespace pennaro {

void* CoTaskMemAlloc(std::size_t bytes);
void* CoTaskMemRealloc(void* block, std::size_t bytes);
void CoTaskMemFree(void* block);

}  // namespace pennaro
