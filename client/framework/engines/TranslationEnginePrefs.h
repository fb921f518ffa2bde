#pragma once
// The shared engine settings key, parent of every engine's style key:
//   HKEY_CURRENT_USER\Software\Quillon Corp.\PennaroV6\CommonPreferences\Translation Engine
// (made when missing), and the numbered values read from such a key.
#include <string>
#include <vector>

#include "platform/prefs/PrefFile.h"

namespace pennaro {

class TranslationEnginePrefsFile : public PrefFile {
  public:
    TranslationEnginePrefsFile();
};

// Appends the string values prefix0, prefix1, ... (decimal, no padding) of
// `prefs` to `list` in order, stopping at the first that is missing or not
// a string value. Empty values are kept.
void ReadNumberedStrings(RegistryInterface& prefs, const std::string& prefix,
                         std::vector<std::string>& list);

}  // namespace pennaro
