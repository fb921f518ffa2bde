// Stored font records: any bytes are read or refused with a reason; a record
// read back is written again with the same numbers, colour and position,
// and the same face when the face is plain ASCII (other faces go through
// code page 932, which replaces invalid bytes and may lengthen the name).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/led/FontSpecification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::Led;
    std::string error;
    const auto font = ReadFontRecord(std::span(data, size), &error);
    if (!font) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto again = ReadFontRecord(WriteFontRecord(*font));
    if (!again) std::abort();
    pennaro::LOGFONTW a = font->GetOSRep();
    pennaro::LOGFONTW b = again->GetOSRep();
    const std::u16string face = font->GetFontName();
    const bool asciiFace = std::all_of(face.begin(), face.end(), [](char16_t c) { return c < 0x80; });
    if (!asciiFace) std::fill(std::begin(a.lfFaceName), std::end(a.lfFaceName), u'\0');
    if (!asciiFace) std::fill(std::begin(b.lfFaceName), std::end(b.lfFaceName), u'\0');
    if (!(FontSpecification(a, font->GetTextColor()) == FontSpecification(b, again->GetTextColor()))) std::abort();
    if (font->GetStyle_SubOrSuperScript() != again->GetStyle_SubOrSuperScript()) std::abort();
    return 0;
}
