#include <gtest/gtest.h>

#include <set>

#include "engine/ej/service/DefaultPreferences.h"
#include "engine/ej/service/PreferenceVocabulary.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

class DefaultPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CreateTranslationPreferences(&prefs_), S_OK);
        program_ = MakeTestFolder("program");
        SetProgramFolderOverride(program_);
    }
    void TearDown() override { SetProgramFolderOverride(""); }

    ComPtr<ITranslationPreferences2> prefs_;
    std::string program_;
};

TEST_F(DefaultPreferencesTest, EmptyDefaultListGivesTheSystemDictionaryAlone) {
    WriteTestFile(program_ + "/Default.zrinf", "");
    const PreferencesAccessor accessor(prefs_.Get());
    FillDefaultPreferences(accessor);
    EXPECT_EQ(accessor.GetPreferenceW(u"Dictionary_0"),
              u"builtin://Quillon E to J Dictionary.sdej");
    EXPECT_EQ(accessor.GetPreferenceW(u"Dictionary_1"), u"");
    EXPECT_EQ(accessor.GetDictionaryList().size(), 1u);
    // Every tag with a default, each written once, in order.
    UINT count = 0;
    prefs_->get_ChangeCount(&count);
    std::size_t withDefault = 0;
    for (const PreferenceTag& entry : PreferenceVocabulary())
        withDefault += entry.defaultValue != nullptr;
    EXPECT_EQ(withDefault, 41u);
    EXPECT_EQ(count, 2 + withDefault);
    EXPECT_EQ(accessor.GetPreferenceA("LearningDirectory"), "_PENNAROUSER");
    EXPECT_EQ(accessor.GetPreferenceA("tech9"), "1");
    EXPECT_EQ(accessor.GetPreferenceA("tech10"), "");
    EXPECT_EQ(accessor.GetPreferenceA("UseCurrentNewsDictionary"), "0");
    EXPECT_EQ(accessor.GetPreferenceA("HandleInputEMailPrefixes"), "1");
}

TEST_F(DefaultPreferencesTest, DefaultEntriesComeFirst) {
    WriteTestFile(program_ + "/Default.zrinf", "file:///a.mquej\r\nfile:///b.mquej\r\n");
    const PreferencesAccessor accessor(prefs_.Get());
    FillDefaultPreferences(accessor);
    EXPECT_EQ(accessor.GetDictionaryList(),
              (std::vector<std::u16string>{u"file:///a.mquej", u"file:///b.mquej",
                                           u"builtin://Quillon E to J Dictionary.sdej"}));
    EXPECT_EQ(accessor.GetPreferenceW(u"Dictionary_3"), u"");
}

TEST_F(DefaultPreferencesTest, Decoding) {
    const PreferencesAccessor accessor(prefs_.Get());
    struct Case {
        const char* tag;
        const char* value;  // null: absent
        int code;
    } cases[] = {
        {"Politeness", "dearu", 2},
        {"Politeness", nullptr, 1},
        {"TranslationSpeed", "Quickest", 50},
        {"TranslationSpeed", "", 50},
        {"TranslationSpeed", "FASTEST", 100},
        {"LearningStrength", "", 2},
        {"FuzzyStrength", "close", 70},
        {"AuxVerbMust", "ikenai", 2},  // AutoSelectAuxVerbMust absent: off
        {"AuxVerbMust", "unknown", 0},
        {"AuxVerbShouldnot", "naranai", 0},  // that group spells it "nanarai"
        {"AuxVerbShouldnot", "nanarai", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "=" + (c.value ? c.value : "(absent)"));
        prefs_->ClearAllPreferences();
        if (c.value) accessor.PutPreferenceA(c.tag, c.value);
        EXPECT_EQ(ReadKeywordPreference(accessor, c.tag), c.code);
    }
    // Tags keep their case: "politeness" is another tag.
    prefs_->ClearAllPreferences();
    accessor.PutPreferenceA("politeness", "Da");
    EXPECT_EQ(ReadKeywordPreference(accessor, "Politeness"), 1);
    EXPECT_EQ(FindPreferenceTag("politeness"), nullptr);
    EXPECT_THROW(ReadKeywordPreference(accessor, "politeness"), std::invalid_argument);

    // A modal rendering counts only while its group's flag is off.
    accessor.PutPreferenceA("AuxVerbMust", "ikenai");
    accessor.PutPreferenceA("AutoSelectAuxVerbMust", "1");
    EXPECT_EQ(ReadKeywordPreference(accessor, "AuxVerbMust"), 0);
    accessor.PutPreferenceA("AutoSelectAuxVerbMust", "0");
    EXPECT_EQ(ReadKeywordPreference(accessor, "AuxVerbMust"), 2);
}

TEST_F(DefaultPreferencesTest, Flags) {
    const PreferencesAccessor accessor(prefs_.Get());
    EXPECT_TRUE(ReadFlagPreference(accessor, "HandleInputEMailPrefixes"));  // absent is on
    accessor.PutPreferenceA("HandleInputEMailPrefixes", "");
    EXPECT_TRUE(ReadFlagPreference(accessor, "HandleInputEMailPrefixes"));
    accessor.PutPreferenceA("HandleInputEMailPrefixes", "0");
    EXPECT_FALSE(ReadFlagPreference(accessor, "HandleInputEMailPrefixes"));
    EXPECT_FALSE(ReadFlagPreference(accessor, "HTML"));
    accessor.PutPreferenceA("HTML", "2");
    EXPECT_TRUE(ReadFlagPreference(accessor, "HTML"));
}

TEST(PreferenceVocabularyTest, Table) {
    std::set<std::string> tags;
    int modal = 0, autoSelect = 0;
    for (const PreferenceTag& entry : PreferenceVocabulary()) {
        EXPECT_TRUE(tags.insert(entry.tag).second) << entry.tag;
        if (entry.modalGroupFlag) {
            ++modal;
            const PreferenceTag* flag = FindPreferenceTag(entry.modalGroupFlag);
            ASSERT_NE(flag, nullptr) << entry.tag;
            EXPECT_EQ(flag->kind, PreferenceKind::Flag);
        }
        if (std::string_view(entry.tag).starts_with("AutoSelectAuxVerb")) ++autoSelect;
        // Every default of a keyword tag is one of its keywords.
        if (entry.kind == PreferenceKind::Keyword && entry.defaultValue) {
            bool known = false;
            for (const PreferenceKeyword& k : entry.keywords)
                known |= std::string_view(k.word) == entry.defaultValue;
            EXPECT_TRUE(known) << entry.tag;
        }
    }
    EXPECT_EQ(modal, 28);
    EXPECT_EQ(autoSelect, 9);
    for (int i = 0; i < 20; ++i) EXPECT_NE(FindPreferenceTag("tech" + std::to_string(i)), nullptr);
}

}  // namespace
}  // namespace pennaro::testing
