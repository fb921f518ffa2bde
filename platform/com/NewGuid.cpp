/*
 * Builds a random GUID from four 32-bit draws of std::random_device. The caller's value stays
 * GUID_NULL until a whole result exists, so a throwing source leaves no half-filled GUID.
 */
#include "platform/com/NewGuid.h"

#include <cstdint>
#include <exception>
#include <random>

namespace pennaro {

HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr) return E_INVALIDARG;
    *guid = GUID_NULL;
    try {
        std::random_device source;
        std::uint8_t bytes[16];
        for (int i = 0; i < 16; i += 4) {
            const std::uint32_t word = source();
            for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
        // Only the high bits are replaced: a random 0xAB here becomes 0x4B, which ends up as the
        // top byte of Data3.
        bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
        bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
        GUID g;
        g.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
        g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
        g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
        for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
        *guid = g;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

}  // namespace pennaro
