/*
 * Decides whether a semantic code holds for a head record, taking the is-a ancestors of each
 * listed code from the grammar's hierarchy.
 */
#include "engine/ej/transfer/TransferSemantics.h"

#include "engine/ej/grammar/GrammarTables.h"

namespace pennaro {

std::vector<std::uint16_t> GrammarSemanticRelations::KindsOf(std::uint16_t code) const {
    std::vector<std::uint16_t> kinds;
    for (const AncestorEntry& a : grammar_.Ancestors(code))
        if (a.relation == kRelationIsA && a.code != code) kinds.push_back(a.code);
    return kinds;
}

bool SemanticRecordHolds(const HeadRecord& record, std::int32_t code,
                         const SemanticCodeRelations* relations) {
    // A negative code inverts the positive test: -5 holds exactly where 5 does not, so it also
    // holds for an empty record.
    if (code < 0) return !SemanticRecordHolds(record, -code, relations);
    if (code == 0 || code > 0xFFFF) return false;
    for (std::uint16_t listed : record.codes) {
        if (listed == 0) break;
        if (listed == code) return true;
        if (relations)
            for (std::uint16_t kind : relations->KindsOf(listed))
                if (kind == code) return true;
    }
    return false;
}

}  // namespace pennaro
