// Stored font records: any bytes are read or refused, and a record read
// back is written again as the same specification.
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
    if (!again || !(*again == *font)) std::abort();
    return 0;
}
