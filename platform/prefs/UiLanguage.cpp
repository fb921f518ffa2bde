/*
 * Picks the UI language from the stored preferences and the OS locale. ReadUiLanguage lets the
 * stored boolean decide between OsLanguage and the stored name, and both paths end in one of two
 * enum values. OsLanguage calls the process-wide source when one is set, otherwise it turns to the
 * environment; sourceLock guards that shared source.
 */
#include "platform/prefs/UiLanguage.h"

#include <cstdlib>
#include <mutex>


namespace pennaro {

namespace {

std::mutex sourceLock;
OsLanguageSource& CurrentSource() {
    static OsLanguageSource source;
    return source;
}

std::string OsLanguage() {
    // Copied under the lock but called outside it, so a source that itself calls
    // SetOsLanguageSource cannot deadlock on sourceLock.
    OsLanguageSource source;
    {
        std::lock_guard guard(sourceLock);
        source = CurrentSource();
    }
    return source ? source() : OsLanguageFromEnvironment();
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // "Japanese " stops at i = 8 with a space left in a, so a mere prefix match is refused.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

CommonPrefsFile::CommonPrefsFile() { SetKeyPath("Quillon Corp.", "CommonPreferences", ""); }

std::string OsLanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

OsLanguageSource SetOsLanguageSource(OsLanguageSource source) {
    std::lock_guard guard(sourceLock);
    OsLanguageSource previous = std::move(CurrentSource());
    CurrentSource() = std::move(source);
    return previous;
}

bool IsJapaneseLocaleName(const std::string& name) {
    return name.size() >= 2 && (name[0] == 'j' || name[0] == 'J') && (name[1] == 'a' || name[1] == 'A');
}

UiLanguage UiLanguageFromName(const std::string& name) {
    return EqualsIgnoringAsciiCase(name, "Japanese") ? UiLanguage::Japanese : UiLanguage::English;
}

const char* UiLanguageName(UiLanguage language) {
    return language == UiLanguage::Japanese ? "Japanese" : "English";
}

UiLanguage ReadUiLanguage() {
    CommonPrefsFile prefs;
    // Stays true when ReadBool fails, which sends an absent or mistyped value to the OS language.
    bool useOs = true;
    prefs.ReadBool("UseOSUserDefaultUILanguage", useOs);
    if (useOs) return IsJapaneseLocaleName(OsLanguage()) ? UiLanguage::Japanese : UiLanguage::English;
    std::string name;
    if (prefs.ReadString("CurrentUILanguage", name)) return UiLanguageFromName(name);
    prefs.WriteString("CurrentUILanguage", UiLanguageName(UiLanguage::English));
    return UiLanguage::English;
}

}  // namespace pennaro
