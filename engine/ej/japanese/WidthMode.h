#pragma once
// Width of Latin letters and digits in Japanese output: 0 leaves the text
// alone, 1 makes full-width letters and digits half-width, 2 makes half-width
// ones full-width.
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr int kWidthModeKeep = 0;
inline constexpr int kWidthModeHalf = 1;
inline constexpr int kWidthModeFull = 2;

// A code page 932 text in the mode's width. The text is rewritten only when
// the conversion changed a character; any other mode leaves it as it is.
std::string ApplyWidthMode(std::string_view text, int mode);

}  // namespace pennaro
