#pragma once
// The English names of the J-to-E engine's high-level part-of-speech codes,
// as the fancy sink and the alternatives carry them (IFinePOSInfo).
#include <cstdint>
#include <string_view>

namespace pennaro::je {

// 1 "Noun" ... 14 "Function"; any other code "MiscOther".
std::u16string_view HighLevelPartOfSpeechName(std::uint32_t code);

}  // namespace pennaro::je
