#pragma once
// Turns the dictionary numbers of the words of a translated sentence into
// what callers know: positions in the preference set's numbered dictionary
// list ("Dictionary_0", "Dictionary_1", ...).
//
// A number is first looked up among the dictionaries the decoded record
// opened (location -> number); that location's position in the list is the
// answer. A built-in location the list does not name (a result of the
// engine's own dictionaries) maps to the first built-in entry of the list.
// Anything else, and a number no opened dictionary has, is kNoDictionaryId.
// Listed locations are compared in the record's normal form, so a system
// dictionary listed without its "builtin://" prefix is still found.
#include <cstdint>
#include <utility>

#include "engine/common/SentenceAlignment.h"
#include "engine/ej/service/DecorePrefs.h"

namespace pennaro {

class LocalPreferences;

class DictionaryIndexMap {
public:
    // `opened`: location -> number of each opened dictionary; `listed`: each
    // listed location -> its position.
    DictionaryIndexMap(const DictionaryNameTable& opened, const DictionaryNameTable& listed);
    explicit DictionaryIndexMap(const LocalPreferences& preferences);

    std::uint32_t MapDictId(std::uint32_t dictId) const;
    // A copy of the entry with its dictId mapped (an entry without attributes
    // gets a block of its own).
    SharedWordEntry MapEntry(const SharedWordEntry& entry) const;

private:
    explicit DictionaryIndexMap(
        const std::pair<const DictionaryNameTable&, DictionaryNameTable>& tables);

    const DictionaryNameTable opened_;
    DictionaryNameTable listed_;
    std::uint32_t firstBuiltIn_ = kNoDictionaryId;
};

}  // namespace pennaro
