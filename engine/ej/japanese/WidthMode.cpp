/*
 * Changes character width in code page 932 text by way of UTF-16, handing back the input bytes
 * when the mapping altered nothing.
 */
#include "engine/ej/japanese/WidthMode.h"

#include "platform/text/TextConversions.h"
#include "platform/text/WidthConversion.h"

namespace pennaro {

std::string ApplyWidthMode(std::string_view text, int mode) {
    if (mode != kWidthModeHalf && mode != kWidthModeFull) return std::string(text);
    const std::string narrow(text);
    const std::u16string wide = ConvertCp932ToWideString(narrow.c_str());
    const std::u16string converted =
        mode == kWidthModeHalf ? MapToHalfWidth(wide) : MapToFullWidth(wide);
    // Skips the way back, since code page 932 holds duplicate characters that may return as other
    // bytes.
    if (converted == wide) return narrow;
    return ConvertWideToCp932String(converted.c_str());
}

}  // namespace pennaro
