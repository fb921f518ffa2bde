#pragma once
// Container files built byte by byte, and streams read back whole, for the
// tests and the crash test.
#include <cstdint>
#include <string>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/streamfile/StreamFileFormat.h"

namespace pennaro::test {

inline constexpr std::uint32_t kTestKind = 0x2FAD0807;

inline std::string U32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string HeaderBlock(std::uint32_t kind, std::uint32_t freeHead) {
    return U32(kind) + U32(freeHead) + std::string(56, '\0');
}

// One block: its word and data padded with zeros to 61 bytes.
inline std::string Block(streamfile::BlockKind kind, bool last, std::uint32_t number,
                         const std::string& data = {}) {
    const std::uint32_t bits = streamfile::EncodeBlockWord({kind, last, number});
    std::string block{static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                      static_cast<char>((bits >> 16) & 0xFF)};
    block += data;
    block.resize(streamfile::kBlockSize, '\0');
    return block;
}

// The current stream from the read position to its end.
inline std::string ReadWholeStream(MultiStreamFile& file) {
    std::string bytes;
    char buffer[256];
    int read = 0;
    do {
        file.Read(buffer, sizeof buffer, &read);
        bytes.append(buffer, static_cast<std::size_t>(read));
    } while (read > 0);
    return bytes;
}

}  // namespace pennaro::test
