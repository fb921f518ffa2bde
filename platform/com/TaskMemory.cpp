#include "platform/com/TaskMemory.h"

#include <cstdlib>
#include <cstring>

namespace pennaro {

// A request for zero bytes still answers a block, as callers free what they get.
void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void* CoTaskMemRealloc(void* block, std::size_t bytes) {
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(void* block) { std::free(block); }

HRESULT CopyToTaskMemory(std::u16string_view text, LPOLESTR* out) {
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (*out == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*out, text.data(), text.size() * sizeof(char16_t));
    (*out)[text.size()] = u'\0';
    return S_OK;
}

}  // namespace pennaro
