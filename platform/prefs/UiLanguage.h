#pragma once
// The user-interface language of every program of the suite, chosen from
// the shared CommonPreferences key:
//   - UseOSUserDefaultUILanguage (REG_DWORD as a boolean; true when absent
//     or of another type): Japanese when the OS user-interface language is a
//     Japanese one, English for every other language;
//   - otherwise CurrentUILanguage (REG_SZ): "Japanese" in any letter case is
//     Japanese, anything else English; when absent, English, and
//     "English" is written.
// The OS language is the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty; one starting "ja" is Japanese. Tests replace the function
// that reads it instead of changing the environment.
#include <functional>
#include <string>

#include "platform/prefs/PrefFile.h"

namespace pennaro {

enum class UiLanguage { English = 0, Japanese = 1 };

// Software\Quillon Corp.\PennaroV6\CommonPreferences
class CommonPrefsFile : public PrefFile {
public:
    CommonPrefsFile();
};

// The locale name the OS user-interface language comes from.
using OsLanguageSource = std::function<std::string()>;

// LC_ALL, LC_MESSAGES or LANG, the first set and not empty; "" when none is.
std::string OsLanguageFromEnvironment();

// Replaces the process-wide source (an empty function puts the environment
// back); the one it replaced comes back.
OsLanguageSource SetOsLanguageSource(OsLanguageSource source);

// Whether a locale name ("ja_JP.UTF-8", "ja") names Japanese.
bool IsJapaneseLocaleName(const std::string& name);

// "Japanese" (any case) is Japanese; anything else English.
UiLanguage UiLanguageFromName(const std::string& name);
const char* UiLanguageName(UiLanguage language);

// Reads the choice as the header says (and writes the default name).
UiLanguage ReadUiLanguage();

}  // namespace pennaro
