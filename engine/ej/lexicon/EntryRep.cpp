#include "engine/ej/lexicon/EntryRep.h"

#include "engine/ej/lexicon/DictionaryExceptions.h"

namespace pennaro {

bool EntryRep_EX::GetCannotBeginAndEndSent(FP) { return false; }

void EntryRep_EX::SetCannotBeginAndEndSent(FP, bool) { ThrowReadOnly(); }

void EntryRep_EX::ThrowReadOnly() {
    throw NotSupportedOnReadOnlyDictionary<Dictionary_EX>(GetDictionary());
}

}  // namespace pennaro
