#pragma once
// Pieces shared by the conversions over iconv (by code page and by charset
// label); not for use outside this module.
#include <iconv.h>

#include <bit>
#include <span>
#include <string>
#include <string_view>

namespace pennaro {

// The UTF-16 form iconv reads and writes for wide text, in native order.
inline constexpr const char* kWideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// A byte that iconv's table leaves undefined but Windows maps one to one.
struct ByteMapping {
    unsigned char byte;
    char16_t character;
};

// Encodes UTF-16 text through cd (opened from kWideName, state reset),
// flushing its shift state at the end. A character the target lacks becomes
// the byte extraBytes maps it to, else its first representable best-fit
// candidate, else defaultCharacter, else '?'.
std::string EncodeWithBestFit(iconv_t cd, std::u16string_view text, std::span<const ByteMapping> extraBytes,
                              char16_t defaultCharacter);

}  // namespace pennaro
