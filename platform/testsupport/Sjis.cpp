#include "platform/testsupport/Sjis.h"

#include <stdexcept>

#include "platform/text/CodePage.h"

namespace pennaro::test {

std::string Sjis(std::string_view utf8) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    auto narrow = wide ? EncodeCodePage(*wide, kCodePageShiftJis) : std::nullopt;
    if (!narrow) throw std::runtime_error("no code page 932 form");
    return *narrow;
}

}  // namespace pennaro::test
