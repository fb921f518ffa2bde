// Resource sources are read at build time from the project's folders, but
// any bytes must still parse or be refused with a line and a reason, never
// crash; what parses must also write.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/uires/ResourceSource.h"
#include "tools/uires/ResourceTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro::uires;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Files: a valid bitmap, a cut-short icon, any text; "missing" is unreadable.
    const FileLoader load = [](const std::string& name, std::string& bytes) {
        if (name.find("missing") != std::string::npos) return false;
        if (name.ends_with(".bmp")) {
            bytes = std::string("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0", 30);
            bytes.resize(62, '\0');
        } else if (name.ends_with(".ico")) {
            bytes = std::string("\0\0\1\0\1\0", 6);
        } else {
            bytes = name;
        }
        return true;
    };
    ResourceSet set;
    SourceError error;
    if (ParseResourceSource(text, "fuzz.rc", load, set, error)) {
        if (WriteResourceTable(set, "fuzz.rc").empty()) std::abort();
    } else if (error.message.empty() || error.line < 1) {
        std::abort();
    }
    return 0;
}
