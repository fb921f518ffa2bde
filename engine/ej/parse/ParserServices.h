#pragma once
// What the parser asks about the sentence's part-of-speech segments.
#include <cstdint>
#include <functional>

namespace pennaro {

struct ParserServices {
    // Whether a part-of-speech segment of this type allows the category.
    // Empty: the part-of-speech settings' own test.
    std::function<bool(std::uint16_t type, int category)> segmentAllowsCategory;
};

}  // namespace pennaro
