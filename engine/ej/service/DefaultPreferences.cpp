#include "engine/ej/service/DefaultPreferences.h"

#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/PreferenceVocabulary.h"

namespace pennaro {

void FillDefaultPreferences(const PreferencesAccessor& preferences) {
    std::vector<std::u16string> dictionaries = GetDefaultDictionaryList();
    dictionaries.emplace_back(kMainSystemDictionaryLocation);
    preferences.PutDictionaryList(dictionaries);
    for (const PreferenceTag& entry : PreferenceVocabulary()) {
        if (entry.defaultValue != nullptr)
            preferences.PutPreferenceA(entry.tag, entry.defaultValue);
    }
}

}  // namespace pennaro
