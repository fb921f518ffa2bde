#pragma once
// The length of a translation's dictionary form as the engine counts it: the
// bytes of its stem and dictionary-form ending in the canonical romaji
// spelling, whatever spelling the dictionary used. It marks where the
// inflection starts in the romaji of any inflected form of the word.
#include <cstdint>
#include <string>
#include <string_view>

namespace pennaro {

// Target texts that begin with this marker stand for the source word itself.
inline constexpr std::string_view kUseSurfaceFormMarker = "zxqUSE_SURFACE_FORM";

// A target text with its surface-form marker resolved: "{" + the surface text
// of the word's last token + a space when that text is all ASCII and more
// follows + "}" + the rest of the target after the marker. A text without the
// marker comes back as it is.
std::string ResolveSurfaceFormMarker(std::string_view targetText, std::string_view surfaceText);

// The dictionary word length of a paraphrase's target text (romaji), given the
// surface text of the last token of the word's span (for the marker) and the
// sentence's width mode.
std::int16_t DictionaryWordLength(std::string_view targetText, std::string_view surfaceText,
                                  int widthMode);

}  // namespace pennaro
