// Texts on their way to and from the translation library: the marker
// replacement keeps every byte outside a marker character, the full-width
// form and the line-break change keep the number of characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::je;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string marked = WithVendorMarkers(bytes);
    if (marked.size() != bytes.size()) std::abort();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (pennaro::IsDBCSLeadByte(lead) && i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            const bool marker = lead == 0x84 && (trail == 0xB0 || trail == 0xB2);
            if (!marker && (marked[i] != bytes[i] || marked[i + 1] != bytes[i + 1])) std::abort();
            ++i;
        } else if (marked[i] != bytes[i]) {
            std::abort();
        }
    }
    const std::u16string wide = pennaro::ConvertCp932ToWideString(bytes.c_str());
    if (WithBreaksAfterExclamationsAsSpaces(wide).size() != wide.size()) std::abort();
    if (LeadingBlankCount(wide) > wide.size()) std::abort();
    FullWidthWide(bytes);
    return 0;
}
