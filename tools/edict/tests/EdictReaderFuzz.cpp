// Any bytes read as an EDICT file: the reader never fails outside its
// result, and what it keeps is whole entries with glosses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/edict/EdictReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    pennaro::EdictReadResult r = pennaro::ReadEdict(in);
    if (r.entries.size() + r.malformed + r.undecodable + r.notCp932 > r.lines) std::abort();
    for (const auto& entry : r.entries) {
        if (entry.headword.empty() || entry.senses.empty() || entry.line == 0 ||
            entry.line > r.lines)
            std::abort();
        for (const auto& sense : entry.senses)
            if (sense.glosses.empty()) std::abort();
    }
    return 0;
}
