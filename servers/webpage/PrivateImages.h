#pragma once
// The page server's button images, compiled into the program: a name
// ("kOptions") and its GIF bytes. Requests can only pick among these
// names; nothing is read from the file system by request text.
#include <cstddef>
#include <string_view>

namespace pennaro {

struct PrivateImage {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

extern const PrivateImage kPrivateImages[];
extern const std::size_t kPrivateImageCount;

// The image of exactly that name, or null.
const PrivateImage* FindPrivateImage(std::string_view name);

}  // namespace pennaro
