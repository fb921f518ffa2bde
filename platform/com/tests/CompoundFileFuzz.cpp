// The compound-file checker and the reader behind it over arbitrary bytes:
// a file the checker passes reads back every stream whole, at its size, and
// its tree, written out again, checks and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/com/storage/CompoundFileCheck.h"
#include "platform/com/storage/CompoundFileImage.h"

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
    StorageImage tree;
    if (FAILED(ReadImage(data, size, checked, &tree))) return 0;  // e.g. two children of one name
    std::vector<std::uint8_t> written;
    if (FAILED(WriteImage(tree, &written))) return 0;  // names the writer will not write
    StorageImage again;
    if (FAILED(LoadImage(written, &again))) std::abort();
    std::vector<std::uint8_t> rewritten;
    if (FAILED(WriteImage(again, &rewritten)) || rewritten != written) std::abort();
    return 0;
}
