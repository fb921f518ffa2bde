#pragma once
// Byte structure of code page 932 (Shift-JIS, Windows mapping).

namespace pennaro {

// Bytes 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsDBCSLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes that can follow a lead byte: 0x40-0x7E and 0x80-0xFC.
constexpr bool IsShiftJisTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

}  // namespace pennaro
