#include "platform/com/Bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pennaro {

namespace {

// Layout: [uint32 byte length][bytes][two zero bytes, plus one when odd].
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kPrefix; }

BSTR AllocateBytes(const void* data, std::size_t bytes) {
    // The byte count must fit the 32-bit prefix with room for the terminator.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - 8) return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + bytes + 3));
    if (block == nullptr) return nullptr;
    const auto length = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &length, kPrefix);
    if (data != nullptr) {
        std::memcpy(block + kPrefix, data, bytes);
    } else {
        std::memset(block + kPrefix, 0, bytes);
    }
    std::memset(block + kPrefix + bytes, 0, 3);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    return AllocateBytes(text, std::size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* data, UINT bytes) { return AllocateBytes(data, bytes); }

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(BlockOf(text));
}

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
    if (target == nullptr) return FALSE;
    if (text == nullptr) {
        SysFreeString(*target);
        *target = nullptr;
        return TRUE;
    }
    return SysReAllocStringLen(target, text,
                               static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BOOL SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
    if (target == nullptr) return FALSE;
    // `text` may point into the old string: copy before freeing it.
    BSTR fresh = SysAllocStringLen(text, length);
    if (fresh == nullptr) return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

UINT SysStringByteLen(BSTR text) {
    if (text == nullptr) return 0;
    std::uint32_t length;
    std::memcpy(&length, BlockOf(text), kPrefix);
    return length;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

}  // namespace pennaro
