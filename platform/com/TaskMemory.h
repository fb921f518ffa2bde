#pragma once
// The task allocator: memory that one side of a call allocates and the other
// frees (out strings, out arrays of the object calls).
#include <cstddef>
#include <string_view>

#include "platform/com/Guid.h"

namespace pennaro {

void* CoTaskMemAlloc(std::size_t bytes);
void* CoTaskMemRealloc(void* block, std::size_t bytes);
void CoTaskMemFree(void* block);

// `text` as a terminated string in task memory, for the caller to free.
HRESULT CopyToTaskMemory(std::u16string_view text, LPOLESTR* out);

}  // namespace pennaro
