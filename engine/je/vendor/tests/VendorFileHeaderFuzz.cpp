// Files and names the library reads from users' folders and the engine's
// settings: the header check of every kind of file, the name check and the
// covering walk never fail on any input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/je/vendor/SourceCovering.h"
#include "engine/je/vendor/VendorDictionaryFiles.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "platform/text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::je;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int kind = 0; kind <= static_cast<int>(VendorFileKind::MemoryIndex4); ++kind)
        CheckVendorFileHeader(bytes, static_cast<VendorFileKind>(kind));
    if (IsValidDictionaryName(bytes)) NativePath(bytes);
    EqualIgnoringAsciiCase(bytes, bytes);
    const std::u16string wide = pennaro::DecodeCodePage(bytes, pennaro::kCodePageShiftJis).value_or(u"");
    CoverSource(wide, wide.substr(wide.size() / 2));
    return 0;
}
