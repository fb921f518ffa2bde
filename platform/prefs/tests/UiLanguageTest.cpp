/*
 * Drives ReadUiLanguage through stored preference values and an OS language supplied by the test.
 * Store sets up the two registry values, InjectedOsLanguage swaps the process-wide source for its
 * own lifetime, and a table of rows compares the result and the name stored afterwards. Further
 * tests check the name conversions and the return to the environment source. The values live in
 * the shared CommonPreferences key, so a case has to call Store before it reads.
 */
#include "platform/prefs/UiLanguage.h"

#include <gtest/gtest.h>

#include <optional>

namespace pennaro {
namespace {

// The OS language answered by the test, put back at the end.
class InjectedOsLanguage {
public:
    // The lambda keeps its own copy of name, so it still answers after the constructor's argument
    // is gone. Nested objects must go in reverse order, since each puts back what it found.
    explicit InjectedOsLanguage(std::string name)
        : previous_(SetOsLanguageSource([name] { return name; })) {}
    ~InjectedOsLanguage() { SetOsLanguageSource(std::move(previous_)); }

private:
    OsLanguageSource previous_;
};

struct Stored {
    // AsText stores "0" as a string, which ReadBool must refuse rather than take for false.
    enum class Use { Absent, Zero, One, AsText } use = Use::Absent;
    std::optional<std::string> currentName;
};

void Store(const Stored& stored) {
    CommonPrefsFile prefs;
    // Both values are removed first, otherwise one row's setting would carry over into the next.
    prefs.DeleteValue("UseOSUserDefaultUILanguage");
    prefs.DeleteValue("CurrentUILanguage");
    switch (stored.use) {
        case Stored::Use::Absent: break;
        case Stored::Use::Zero: prefs.WriteDWORD("UseOSUserDefaultUILanguage", 0); break;
        case Stored::Use::One: prefs.WriteDWORD("UseOSUserDefaultUILanguage", 1); break;
        case Stored::Use::AsText: prefs.WriteString("UseOSUserDefaultUILanguage", "0"); break;
    }
    if (stored.currentName) prefs.WriteString("CurrentUILanguage", *stored.currentName);
}

TEST(UiLanguage, ChosenFromTheCommonPreferencesAndTheOsLanguage) {
    using Use = Stored::Use;
    struct Row {
        const char* what;
        Stored stored;
        std::string osLanguage;
        UiLanguage expected;
        std::optional<std::string> nameAfter;  // CurrentUILanguage afterwards
    };
    // In the rows with a stored name, the locale points to the other language, so the result shows
    // which of the two decided.
    const Row rows[] = {
        {"absent, Japanese OS", {Use::Absent, {}}, "ja_JP.UTF-8", UiLanguage::Japanese, std::nullopt},
        {"absent, bare ja", {Use::Absent, {}}, "ja", UiLanguage::Japanese, std::nullopt},
        {"absent, English OS", {Use::Absent, {}}, "en_US.UTF-8", UiLanguage::English, std::nullopt},
        {"absent, Spanish OS", {Use::Absent, {}}, "es_ES.UTF-8", UiLanguage::English, std::nullopt},
        {"absent, no OS language", {Use::Absent, {}}, "", UiLanguage::English, std::nullopt},
        {"not a DWORD counts as absent", {Use::AsText, "English"}, "ja_JP", UiLanguage::Japanese, "English"},
        {"1 follows the OS", {Use::One, "English"}, "ja_JP", UiLanguage::Japanese, "English"},
        {"0 with Japanese", {Use::Zero, "Japanese"}, "en_US", UiLanguage::Japanese, "Japanese"},
        {"0 with japanese in any case", {Use::Zero, "jAPANESE"}, "en_US", UiLanguage::Japanese, "jAPANESE"},
        {"0 with another name", {Use::Zero, "Spanish"}, "ja_JP", UiLanguage::English, "Spanish"},
        {"0 with it absent writes English", {Use::Zero, {}}, "ja_JP", UiLanguage::English, "English"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Store(row.stored);
        InjectedOsLanguage os(row.osLanguage);
        EXPECT_EQ(ReadUiLanguage(), row.expected);
        std::string name;
        // A new object reads what is stored now: "jAPANESE" must keep its spelling, and only the
        // row with 0 and no name gains "English".
        const bool present = CommonPrefsFile().ReadString("CurrentUILanguage", name);
        EXPECT_EQ(present, row.nameAfter.has_value());
        if (row.nameAfter) {
            EXPECT_EQ(name, *row.nameAfter);
        }
    }
}

TEST(UiLanguage, NamesAndLocaleNames) {
    EXPECT_EQ(UiLanguageFromName("JAPANESE"), UiLanguage::Japanese);
    EXPECT_EQ(UiLanguageFromName("Japanese "), UiLanguage::English);
    EXPECT_EQ(UiLanguageFromName(""), UiLanguage::English);
    EXPECT_STREQ(UiLanguageName(UiLanguage::English), "English");
    EXPECT_STREQ(UiLanguageName(UiLanguage::Japanese), "Japanese");
    EXPECT_TRUE(IsJapaneseLocaleName("JA_jp"));
    EXPECT_FALSE(IsJapaneseLocaleName("j"));
    EXPECT_FALSE(IsJapaneseLocaleName("C"));
    EXPECT_FALSE(IsJapaneseLocaleName("en_JA"));
}

TEST(UiLanguage, TheEnvironmentSourceComesBackWhenTheInjectedOneGoes) {
    {
        InjectedOsLanguage os("ja_JP");
        Store({Stored::Use::Absent, {}});
        EXPECT_EQ(ReadUiLanguage(), UiLanguage::Japanese);
    }
    // Worked out from the real environment, so the test does not depend on the machine's locale.
    // The absent flag stored above is still in place and sends ReadUiLanguage to the OS language.
    const UiLanguage fromEnvironment =
        IsJapaneseLocaleName(OsLanguageFromEnvironment()) ? UiLanguage::Japanese : UiLanguage::English;
    EXPECT_EQ(ReadUiLanguage(), fromEnvironment);
}

}  // namespace
}  // namespace pennaro
