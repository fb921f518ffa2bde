#pragma once
// A gzip member (RFC 1952) that holds the data in stored deflate blocks: a
// valid compressed body for fixtures, made without a compression library.
#include <cstdint>
#include <string>
#include <string_view>

namespace pennaro::testing {

// The CRC-32 of gzip and zip (reflected polynomial 0xEDB88320).
std::uint32_t Crc32(std::string_view bytes);

// Header (no name, no time), stored blocks of at most 65535 bytes (one empty
// final block for empty data), CRC-32 and length trailer.
std::string GzipMember(std::string_view data);

}  // namespace pennaro::testing
