/*
 * Checks where PrefFile puts its values by looking at the same keys through plain registry calls.
 * EditorPrefs fixes one full path, while the test on empty names builds paths with levels left
 * out. They all work under HKEY_CURRENT_USER, so values written by one test stay visible to the
 * next as long as the store is kept.
 */
#include "platform/prefs/PrefFile.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class EditorPrefs : public PrefFile {
public:
    EditorPrefs() { SetKeyPath("Quillon Corp.", "TranslatorAssistant", "Editor"); }
};

TEST(PrefFile, SetKeyPathCreatesTheWholePathBeforeAnyValue) {
    EditorPrefs prefs;
    EXPECT_EQ(prefs.ProductKeyName(), "PennaroV6");
    EXPECT_TRUE(KeyExists("Software\\Quillon Corp.\\PennaroV6\\TranslatorAssistant\\Editor"));
    // Needs an Editor key without values, and ValuesLandInTheSectionKey writes to that same key.
    EXPECT_TRUE(prefs.GetValueNames().empty());
}

TEST(PrefFile, ValuesLandInTheSectionKey) {
    EditorPrefs prefs;
    prefs.WriteDWORD("Width", 640);
    prefs.WriteString("Font", "MS Gothic");
    HKEY key = nullptr;
    // The lower-case path must open the key created as EditorPrefs spells it, so key names match
    // in any case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "software\\quillon corp.\\pennarov6\\translatorassistant\\editor", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD width = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Width", nullptr, nullptr, reinterpret_cast<BYTE*>(&width),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(width, 640u);
    RegCloseKey(key);

    // A second object on the same path sees them: nothing is cached.
    EditorPrefs again;
    std::string font;
    EXPECT_TRUE(again.ReadString("font", font));
    EXPECT_EQ(font, "MS Gothic");
}

TEST(PrefFile, EmptyNamesAddNoLevel) {
    PrefFile unset;
    // Without SetKeyPath no level follows Software, so the value lands in that key itself.
    unset.WriteDWORD("AtSoftware", 1);
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(software, "AtSoftware", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(software);

    PrefFile noSection;
    noSection.SetKeyPath("Quillon Corp.", "Locator", "");
    noSection.WriteDWORD("AtApplication", 2);
    PrefFile check;
    check.SetKeyPath("Quillon Corp.", "Locator", "");
    DWORD read = 0;
    EXPECT_TRUE(check.ReadDWORD("AtApplication", read));
    EXPECT_EQ(read, 2u);
    // AtApplication must exist only as a value, not as one more key level.
    EXPECT_FALSE(KeyExists("Software\\Quillon Corp.\\PennaroV6\\Locator\\AtApplication"));
}

}  // namespace
}  // namespace pennaro
