#pragma once
// The size and colour depth of a picture file named by a resource source:
// a bitmap (.bmp: the file header and a core or info header) or an icon or
// cursor (.ico, .cur: the directory's first picture; a cursor's hot spot).
// The pixels are not read.
#include <string>
#include <string_view>

#include "tools/uires/ResourceModel.h"

namespace pennaro::uires {

enum class PictureKind { Bitmap, Icon, Cursor };

// False with the reason in `error` when the bytes are not such a file.
bool ReadPictureHeader(std::string_view bytes, PictureKind kind, Image& image, std::string& error);

}  // namespace pennaro::uires
