#pragma once
// A pipeline token id: the token type in the low 8 bits and a serial number,
// unique within one chain, in the upper 24 bits.
#include <cstdint>

namespace pennaro {

using TokenId = std::uint32_t;

// Stages mark "no token read yet" with this id (type 0, serial all ones).
inline constexpr TokenId kNoTokenId = 0xFFFFFF00u;

// The largest serial number a chain can issue.
inline constexpr std::uint32_t kMaxTokenSerial = 0xFFFFFFu;

constexpr std::uint8_t TokenTypeOf(TokenId id) { return static_cast<std::uint8_t>(id & 0xFFu); }
constexpr std::uint32_t TokenSerialOf(TokenId id) { return id >> 8; }
constexpr TokenId MakeTokenId(std::uint32_t serial, std::uint8_t type) {
    return (serial << 8) | type;
}
// The same serial number (and so the same text) under another type.
constexpr TokenId WithTokenType(TokenId id, std::uint8_t type) {
    return (id & ~TokenId{0xFFu}) | type;
}

}  // namespace pennaro
