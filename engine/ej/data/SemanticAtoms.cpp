/*
 * Translates between semantic atom codes and their names, a code being the name's position in one
 * table.
 */
#include "engine/ej/data/SemanticAtoms.h"

#include "engine/ej/data/TableData.h"

namespace pennaro {

const char* SemanticAtomName(int code) {
    if (code < 0 || code >= kSemanticAtomCount) return nullptr;
    return ej_tables::kSemanticAtomNames[code];
}

int SemanticAtomCode(std::string_view name) {
    // Starts at 1 so that "<<BAD>>" gives 0 like an unknown name.
    for (int code = 1; code < kSemanticAtomCount; ++code)
        if (name == ej_tables::kSemanticAtomNames[code]) return code;
    return 0;
}

}  // namespace pennaro
