#include "client/framework/engines/TranslationEnginePrefs.h"

namespace pennaro {

TranslationEnginePrefsFile::TranslationEnginePrefsFile() {
    SetKeyPath("Quillon Corp.", "CommonPreferences", "Translation Engine");
}

void ReadNumberedStrings(RegistryInterface& prefs, const std::string& prefix,
                         std::vector<std::string>& list) {
    for (unsigned index = 0;; ++index) {
        std::string value;
        if (!prefs.ReadString((prefix + std::to_string(index)).c_str(), value)) return;
        list.push_back(std::move(value));
    }
}

}  // namespace pennaro
