#include "engine/ej/pipeline/DictionaryIndexMap.h"

#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

constexpr std::string_view kBuiltInPrefix = "builtin://";

bool IsBuiltIn(std::string_view location) { return location.starts_with(kBuiltInPrefix); }

// The position of `name` in `table`, or kNoDictionaryId.
std::uint32_t NumberOf(const DictionaryNameTable& table, std::string_view name) {
    for (std::size_t i = 0; i < table.names.size(); ++i)
        if (table.names[i] == name) return table.numbers[i];
    return kNoDictionaryId;
}

}  // namespace

DictionaryIndexMap::DictionaryIndexMap(const DictionaryNameTable& opened,
                                       const DictionaryNameTable& listed)
    : opened_(opened) {
    for (std::size_t i = 0; i < listed.names.size(); ++i) {
        std::string name = NormalizeSystemDictionaryLocation(listed.names[i]);
        if (firstBuiltIn_ == kNoDictionaryId && IsBuiltIn(name)) firstBuiltIn_ = listed.numbers[i];
        listed_.Add(std::move(name), listed.numbers[i]);
    }
}

DictionaryIndexMap::DictionaryIndexMap(const LocalPreferences& preferences)
    : DictionaryIndexMap(preferences.GetDictionaryNameTable()) {}

DictionaryIndexMap::DictionaryIndexMap(
    const std::pair<const DictionaryNameTable&, DictionaryNameTable>& tables)
    : DictionaryIndexMap(tables.first, tables.second) {}

std::uint32_t DictionaryIndexMap::MapDictId(std::uint32_t dictId) const {
    for (std::size_t i = 0; i < opened_.numbers.size(); ++i) {
        if (opened_.numbers[i] != dictId) continue;
        const std::string& location = opened_.names[i];
        const std::uint32_t position = NumberOf(listed_, location);
        if (position != kNoDictionaryId) return position;
        return IsBuiltIn(location) ? firstBuiltIn_ : kNoDictionaryId;
    }
    return kNoDictionaryId;
}

SharedWordEntry DictionaryIndexMap::MapEntry(const SharedWordEntry& entry) const {
    SharedWordEntry mapped = entry;
    mapped.SetDictId(MapDictId(entry.GetDictId()));
    return mapped;
}

}  // namespace pennaro
