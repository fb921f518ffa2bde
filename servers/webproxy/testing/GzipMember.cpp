#include "servers/webproxy/testing/GzipMember.h"

#include <algorithm>
#include <array>

namespace pennaro::testing {

namespace {

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string GzipMember(std::string_view data) {
    constexpr std::size_t kMaxStored = 65535;
    // ID1 ID2, deflate, no flags, no time, no extra flags, OS unknown.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    std::size_t offset = 0;
    do {
        const std::size_t size = std::min(kMaxStored, data.size() - offset);
        const bool last = offset + size == data.size();
        out += static_cast<char>(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        AppendLittleEndian(out, static_cast<std::uint32_t>(size), 2);
        AppendLittleEndian(out, static_cast<std::uint32_t>(~size & 0xFFFF), 2);
        out.append(data.substr(offset, size));
        offset += size;
    } while (offset < data.size());
    AppendLittleEndian(out, Crc32(data), 4);
    AppendLittleEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    return out;
}

}  // namespace pennaro::testing
