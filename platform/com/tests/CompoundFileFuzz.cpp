// The compound-file checker and the reader behind it over arbitrary bytes:
// a file the checker passes reads back every stream whole, at its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/com/storage/CompoundFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    using namespace pennaro::compound_file;
    CheckedFile checked;
    if (FAILED(Check(data, size, &checked))) return 0;
    for (std::uint32_t i = 0; i < checked.entries.size(); ++i) {
        const DirectoryEntry& entry = checked.entries[i];
        if (entry.type != EntryType::Stream || entry.parent == kNoStream) continue;
        std::vector<std::uint8_t> bytes;
        if (FAILED(ReadStream(data, size, checked, i, &bytes)) || bytes.size() != entry.size) std::abort();
    }
    return 0;
}
