// Input as the command line cuts and classifies it: the pieces of lines give
// back the input (with a line end added to an unended last line), none is
// longer than asked, and the direction counter takes any text in any cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/translate/OrderedInputLines.h"
#include "apps/translate/TextDirection.h"
#include "platform/text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    if (size == 0) return 0;
    const std::size_t limit = 1 + data[0] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream in(bytes);
    OrderedInputLines lines({{TranslateInput::Kind::File, "-"}}, in);
    std::string piece, joined;
    DirectionCounter whole, cut;
    while (lines.Next(piece, limit)) {
        if (piece.empty() || piece.size() > limit + 1) std::abort();
        joined += piece;
        cut.Add(DecodeCodePage(piece, kCodePageUtf8).value_or(u""));
    }
    std::string expected = bytes;
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    if (joined != expected) std::abort();
    whole.Add(DecodeCodePage(bytes, kCodePageUtf8).value_or(u""));
    if (whole.JapaneseCount() > bytes.size() || whole.LatinCount() > bytes.size()) std::abort();
    return 0;
}
