// Category texts come from dictionary sources and user entries: any bytes
// must parse into well-formed slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    const WorkingSemanticSlots slots =
        ParseSemanticSlots(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const SemanticSlot& slot : slots) {
        if (slot.flags & ~0x07) std::abort();
        for (std::int16_t atom : slot.atoms)
            if (atom <= -kSemanticAtomCount || atom >= kSemanticAtomCount) std::abort();
        for (const auto& name : slot.names)
            if (!std::memchr(name, '\0', sizeof name)) std::abort();
    }
    return 0;
}
