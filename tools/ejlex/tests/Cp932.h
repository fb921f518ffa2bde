#pragma once
// Test texts are written in UTF-8; the code under test works in code page 932.
#include <string>
#include <string_view>

#include "platform/text/CodePage.h"

namespace pennaro::testing {

inline std::string Sjis(std::string_view utf8) {
    return *EncodeCodePage(*DecodeCodePage(utf8, kCodePageUtf8), kCodePageShiftJis);
}

inline std::string Utf8(std::string_view sjis) {
    return *EncodeCodePage(*DecodeCodePage(sjis, kCodePageShiftJis), kCodePageUtf8);
}

inline std::string EucJp(std::string_view utf8) {
    return *EncodeCodePage(*DecodeCodePage(utf8, kCodePageUtf8), kCodePageEucJp);
}

}  // namespace pennaro::testing
