#pragma once
// How both the wide and the narrow query calls hand out a value's data: with
// no buffer, its size (when asked for); a buffer needs a size, and one too
// small gets ERROR_MORE_DATA with the size needed.
#include <cstring>
#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro {

inline LONG HandOutValueData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
    if (!data) {
        if (size) *size = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (!size) return ERROR_INVALID_PARAMETER;
    const DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (room < bytes.size()) return ERROR_MORE_DATA;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

}  // namespace pennaro
