#pragma once
// Limits of the wire form and the result codes that report a value the wire
// cannot carry or a peer's message that does not decode (see WireForm.md).
#include <cstddef>

#include "platform/com/HResult.h"

namespace pennaro::bus {

// The bus refuses messages over 128 MiB; the encoded call or reply, with
// room for the message header, stays below that.
inline constexpr std::size_t kMaxWireBytes = (128u << 20) - (1u << 20);
// The bus's largest array; an encoded body is cut into parts of this size.
inline constexpr std::size_t kMaxWirePartBytes = 64u << 20;
// Values inside values (a VARIANT holding an array of VARIANTs...).
inline constexpr int kMaxWireNesting = 16;
// Length of an object reference's owner name and of its path, in bytes.
inline constexpr std::size_t kMaxWireNameBytes = 255;
inline constexpr std::size_t kMaxWirePathBytes = 1024;

// A call or reply larger than kMaxWireBytes: nothing is sent, nothing cut.
inline constexpr HRESULT kWireValueTooLarge = HRESULT_FROM_WIN32(4336);  // message exceeds maximum size
// A message from a peer that does not decode (answered with an error reply).
inline constexpr HRESULT kWireBadMessage = RPC_E_INVALID_DATAPACKET;

}  // namespace pennaro::bus
