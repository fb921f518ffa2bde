// The morphology tables as ejmorphc reads their sources and the engine reads
// the compiled file. The first byte picks the form: 'S' a source text, which
// either is refused with MorphologyTableError or compiles to a file that
// reads back; 'P' pairs of a 16-bit offset and a byte patched into a valid
// compiled file; anything else a whole compiled file. A file either loads or
// is refused with MorphologyTableError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/morphology/MorphologySource.h"
#include "engine/ej/morphology/MorphologyTableFile.h"

namespace {

using namespace pennaro;

const char kSource[] =
    "template plural\nstem N\nderived N'\nrequire S**** - -\noutput P $$$ NO\n"
    "semantics0 place\ntarget @\nweight add -6144\nend\n"
    "rules suffix\ngroup plural\n  xes x\n  s\nend\n";

const std::string& ValidFile() {
    static const std::string bytes = [] {
        MorphologyTables tables;
        ReadMorphologySource(tables, kSource, "fuzz");
        tables.Resolve();
        return SerializeMorphologyTables(tables);
    }();
    return bytes;
}

void Load(std::string_view bytes) {
    try {
        DeserializeMorphologyTables(bytes);
    } catch (const MorphologyTableError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'S') {
        MorphologyTables tables;
        try {
            ReadMorphologySource(tables, rest, "fuzz");
            tables.Resolve();
        } catch (const MorphologyTableError&) {
            return 0;
        }
        // What compiles must read back as the engine reads it.
        DeserializeMorphologyTables(SerializeMorphologyTables(tables));
    } else if (data[0] == 'P') {
        std::string bytes = ValidFile();
        for (std::size_t i = 0; i + 3 <= rest.size(); i += 3) {
            const std::size_t offset = (std::uint8_t(rest[i]) | std::uint8_t(rest[i + 1]) << 8) % bytes.size();
            bytes[offset] = rest[i + 2];
        }
        Load(bytes);
    } else {
        Load(rest);
    }
    return 0;
}
