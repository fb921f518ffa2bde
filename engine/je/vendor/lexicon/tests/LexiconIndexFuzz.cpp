// Any bytes opened as a dictionary index: either a clear LexiconIndexError,
// or an index whose lookups either answer or throw that error, never read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/je/vendor/lexicon/LexiconIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto index = pennaro::je::LexiconIndex::FromBytes(bytes, "fuzz");
        for (std::size_t row = 0; row < index->KeyCount() && row < 256; ++row) {
            try {
                index->Find(index->Key(row));
            } catch (const pennaro::je::LexiconIndexError&) {
            }
        }
        index->Find(bytes.substr(0, 4));
    } catch (const pennaro::je::LexiconIndexError&) {
    }
    return 0;
}
