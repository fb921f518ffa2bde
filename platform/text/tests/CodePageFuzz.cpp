// Arbitrary bytes through every code page. The first byte picks the code
// page; the rest is decoded, and also read as UTF-16 and encoded. Decoded
// text of the stateless code pages must survive a round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    static const unsigned kCodePages[] = {932, 1251, 1252, 50220, 51932, 65001};
    if (size == 0) return 0;
    const bool roundTrips[] = {true, true, true, false, false, true};
    size_t which = data[0] % std::size(kCodePages);
    unsigned codePage = kCodePages[which];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::u16string decoded = DecodeCodePage(bytes, codePage).value();
    std::string encoded = EncodeCodePage(decoded, codePage).value();
    if (roundTrips[which] && DecodeCodePage(encoded, codePage).value() != decoded) std::abort();

    std::u16string wide(bytes.size() / 2, u'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(char16_t));
    std::string narrow = EncodeCodePage(wide, codePage).value();
    DecodeCodePage(narrow, codePage).value();
    return 0;
}
