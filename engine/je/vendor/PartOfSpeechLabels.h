#pragma once
// The library's part-of-speech labels of source words and the engine's
// high-level part-of-speech codes they stand for (0 "MiscOther" ... 14
// "Function"). A label the table does not know reads as 0.
#include <string_view>

namespace pennaro::je {

// The first matching rule of the label table wins; the empty label is 0.
int PartOfSpeechCodeOfLabel(std::u16string_view label);

}  // namespace pennaro::je
