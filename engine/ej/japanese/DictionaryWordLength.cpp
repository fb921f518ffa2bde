/*
 * Counts the bytes of a translation's canonical romaji by converting the target text to kana and
 * back. The surface-form marker is resolved first, and the width mode is applied to the kana
 * before the way back, so spellings that give the same kana get the same length.
 */
#include "engine/ej/japanese/DictionaryWordLength.h"

#include <algorithm>
#include <cstdint>

#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/japanese/WidthMode.h"

namespace pennaro {

std::string ResolveSurfaceFormMarker(std::string_view targetText, std::string_view surfaceText) {
    if (!targetText.starts_with(kUseSurfaceFormMarker)) return std::string(targetText);
    const std::string_view rest = targetText.substr(kUseSurfaceFormMarker.size());
    const bool ascii = std::none_of(surfaceText.begin(), surfaceText.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::string text = "{";
    text += surfaceText;
    // Surface "PC" with rest "suru" gives "{PC }suru"; a surface with any byte from 0x80 up gets
    // no space.
    if (ascii && !rest.empty()) text += ' ';
    text += '}';
    text += rest;
    return text;
}

std::int16_t DictionaryWordLength(std::string_view targetText, std::string_view surfaceText,
                                  int widthMode) {
    std::string kana = RomajiToKana(ResolveSurfaceFormMarker(targetText, surfaceText), true);
    if (widthMode == kWidthModeHalf || widthMode == kWidthModeFull)
        kana = ApplyWidthMode(kana, widthMode);
    const std::size_t length = KanaToRomajiWithDigraphs(kana).romaji.size();
    // The cap keeps a long text from wrapping to a negative length: 40000 gives 32767.
    return static_cast<std::int16_t>(std::min<std::size_t>(length, INT16_MAX));
}

}  // namespace pennaro
