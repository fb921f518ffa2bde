/*
 * Reads the size and colour depth of a bitmap, icon or cursor from the file's bytes in memory, and
 * the hot spot of a cursor. The entry point at the end picks one of two readers by kind. Both take
 * their fields through an unchecked little-endian helper, so they test the length before they
 * read. The image is filled in after the last check, so a failure sets the error text and leaves
 * the image as it was.
 */
#include "tools/uires/ImageHeaders.h"

#include <cstdint>
#include <cstdlib>

namespace pennaro::uires {
namespace {

// The caller must make sure that at + width lies within the bytes and that width is at most 4.
// Bytes 34 12 (hex) give 0x1234. The cast to unsigned char keeps a byte of 0x80 or more from
// spreading its sign into the higher bits.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

bool ValidDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ReadBitmap(std::string_view bytes, Image& image, std::string& error) {
    // 26 is the 14-byte file header plus the 12-byte core header, so the core fields below are in
    // range.
    if (bytes.size() < 26 || bytes.substr(0, 2) != "BM") {
        error = "not a bitmap file (no BM header)";
        return false;
    }
    // The info header's own size tells the layouts apart: 12 has 16-bit sizes, 40 or more has
    // signed 32-bit ones.
    const std::uint32_t headerSize = Little(bytes, 14, 4);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0;
    if (headerSize == 12) {
        width = Little(bytes, 18, 2);
        height = Little(bytes, 20, 2);
        bits = Little(bytes, 24, 2);
    } else if (headerSize >= 40 && bytes.size() >= 14 + 40) {
        // The cast to 32 bits brings back the sign; holding the result in 64 bits lets even the
        // lowest height be negated without overflow.
        width = static_cast<std::int32_t>(Little(bytes, 18, 4));
        height = static_cast<std::int32_t>(Little(bytes, 22, 4));
        bits = Little(bytes, 28, 2);
        if (height < 0) height = -height;  // rows stored top-down
    } else {
        error = "bitmap header is cut short or of an unknown size";
        return false;
    }
    if (width <= 0 || height <= 0 || width > 0x7fff || height > 0x7fff) {
        error = "bitmap size out of range";
        return false;
    }
    if (!ValidDepth(bits)) {
        error = "bitmap colour depth is not 1, 4, 8, 16, 24 or 32";
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bitCount = static_cast<std::uint16_t>(bits);
    return true;
}

bool ReadIconDirectory(std::string_view bytes, PictureKind kind, Image& image, std::string& error) {
    const std::uint32_t wantedType = kind == PictureKind::Icon ? 1 : 2;
    if (bytes.size() < 6 || Little(bytes, 0, 2) != 0 || Little(bytes, 2, 2) != wantedType) {
        error = kind == PictureKind::Icon ? "not an icon file" : "not a cursor file";
        return false;
    }
    const std::uint32_t count = Little(bytes, 4, 2);
    // A 6-byte head and 16 bytes for each picture: two pictures need 38 bytes. The whole directory
    // must be there although just its first entry is read.
    if (count == 0 || bytes.size() < 6 + 16 * static_cast<std::size_t>(count)) {
        error = "picture directory is empty or cut short";
        return false;
    }
    // The size fields are one byte wide, so 256 is stored as 0.
    const std::uint32_t w = Little(bytes, 6, 1);
    const std::uint32_t h = Little(bytes, 7, 1);
    image.width = w == 0 ? 256 : static_cast<int>(w);
    image.height = h == 0 ? 256 : static_cast<int>(h);
    if (kind == PictureKind::Cursor) {
        // A cursor's entry keeps the hot spot where an icon's has planes and bit depth, so the
        // depth cannot be read here.
        image.hotSpotX = static_cast<std::int16_t>(Little(bytes, 10, 2));
        image.hotSpotY = static_cast<std::int16_t>(Little(bytes, 12, 2));
        image.bitCount = 1;
    } else {
        const std::uint32_t bits = Little(bytes, 12, 2);
        // A depth of 0 or another odd value in the entry is no error; it counts as 4.
        image.bitCount = static_cast<std::uint16_t>(ValidDepth(bits) ? bits : 4);
    }
    return true;
}

}  // namespace

bool ReadPictureHeader(std::string_view bytes, PictureKind kind, Image& image, std::string& error) {
    return kind == PictureKind::Bitmap ? ReadBitmap(bytes, image, error)
                                       : ReadIconDirectory(bytes, kind, image, error);
}

}  // namespace pennaro::uires
