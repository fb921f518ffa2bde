#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/UserDataFolder.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/service/JeDictionaryKinds.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Variant.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::RecordingErrorSink;
using Texts = std::vector<std::u16string>;

HRESULT Put(ITranslationPreferences2* prefs, std::u16string_view tag, std::u16string_view value) {
    return prefs->put_Preference(Bstr(tag).Get(), Bstr(value).Get());
}

Texts TagsOf(ITranslationPreferences2* prefs) {
    Variant tags;
    EXPECT_EQ(prefs->get_PreferenceTags(&tags), S_OK);
    return TextsOf(tags);
}

TEST(JeTranslationPreferencesTest, StoreOperations) {
    ComPtr<ITranslationPreferences2> prefs = NewJePreferences();
    ASSERT_EQ(Put(prefs.Get(), u"Empty", u""), S_OK);
    EXPECT_EQ(GetPreference(prefs.Get(), u"Empty"), u"");
    EXPECT_EQ(TagsOf(prefs.Get()), Texts{u"Empty"});
    ASSERT_EQ(Put(prefs.Get(), u"Empty", u""), S_OK);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), 1u) << "the same value again counts nothing";
    Bstr value;
    EXPECT_EQ(prefs->get_Preference(Bstr(u"Absent").Get(), &value), E_INVALIDARG);
    EXPECT_EQ(prefs->ClearPreference(Bstr(u"Absent").Get()), E_INVALIDARG);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), 1u);
    ASSERT_EQ(prefs->ClearAllPreferences(), S_OK);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), 2u);
    ASSERT_EQ(prefs->ClearAllPreferences(), S_OK);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), 2u) << "clearing an empty set counts nothing";
    ASSERT_EQ(prefs->IncrementChangeCount(), S_OK);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), 3u);
    EXPECT_TRUE(IsDirtyObject(prefs.Get()));
}

TEST(JeTranslationPreferencesTest, CloneCountsOneChangePerName) {
    ComPtr<ITranslationPreferences2> prefs = NewJePreferences();
    for (const char16_t* tag : {u"c", u"a", u"b"}) ASSERT_EQ(Put(prefs.Get(), tag, u"v"), S_OK);
    ComPtr<IDispatch> copyDispatch;
    ASSERT_EQ(prefs->Clone(&copyDispatch), S_OK);
    ComPtr<ITranslationPreferences2> copy;
    ASSERT_EQ(copyDispatch.As(&copy), S_OK);
    EXPECT_NE(copy.Get(), prefs.Get());
    EXPECT_EQ(TagsOf(copy.Get()), (Texts{u"a", u"b", u"c"}));
    EXPECT_EQ(ChangeCountOf(copy.Get()), 3u);
    EXPECT_TRUE(IsDirtyObject(copy.Get()));
    EXPECT_EQ(prefs->Clone(nullptr), E_INVALIDARG);

    ComPtr<ITranslationPreferences2> empty = NewJePreferences();
    ASSERT_EQ(empty->Clone(&copyDispatch), S_OK);
    ASSERT_EQ(copyDispatch.As(&copy), S_OK);
    EXPECT_EQ(ChangeCountOf(copy.Get()), 0u);
    EXPECT_FALSE(IsDirtyObject(copy.Get()));
}

TEST(JeTranslationPreferencesTest, MergeCountsOnlyRealChanges) {
    ComPtr<ITranslationPreferences2> target = NewJePreferences();
    ASSERT_EQ(Put(target.Get(), u"same", u"1"), S_OK);
    ASSERT_EQ(Put(target.Get(), u"changed", u"old"), S_OK);
    ASSERT_EQ(Put(target.Get(), u"kept", u"k"), S_OK);
    ComPtr<ITranslationPreferences2> source = NewJePreferences();
    ASSERT_EQ(Put(source.Get(), u"same", u"1"), S_OK);
    ASSERT_EQ(Put(source.Get(), u"changed", u"new"), S_OK);
    ASSERT_EQ(Put(source.Get(), u"added", u""), S_OK);
    const UINT before = ChangeCountOf(target.Get());
    ASSERT_EQ(target->MergeInPreferences(source.Get()), S_OK);
    EXPECT_EQ(ChangeCountOf(target.Get()), before + 2);
    EXPECT_EQ(GetPreference(target.Get(), u"changed"), u"new");
    EXPECT_EQ(GetPreference(target.Get(), u"kept"), u"k");
    EXPECT_EQ(GetPreference(target.Get(), u"added"), u"");

    EXPECT_EQ(target->MergeInPreferences(nullptr), E_INVALIDARG);
    const ComPtr<RecordingErrorSink> sink = pennaro::testing::MakeObject<RecordingErrorSink>();
    ComPtr<IDispatch> notPreferences;
    ASSERT_EQ(sink->QueryInterface(IID_IDispatch, notPreferences.AsOutVoid()), S_OK);
    EXPECT_EQ(target->MergeInPreferences(notPreferences.Get()), E_INVALIDARG);
    EXPECT_EQ(ChangeCountOf(target.Get()), before + 2);
}

TEST(JeTranslationPreferencesTest, SuffixesAndClassification) {
    ComPtr<ITranslationPreferences2> prefs = NewJePreferences();
    Variant suffixes;
    ASSERT_EQ(prefs->get_DictionarySuffixes(&suffixes), S_OK);
    EXPECT_EQ(TextsOf(suffixes),
              (Texts{u".SDJE", u".MQTJE", u".MQUJE", u".MQMJE", u".SEFJE", u".PREJE", u".PSTJE"}));

    using Test = HRESULT (*)(ITranslationPreferences2*, BSTR, LONG*);
    const Test tests[] = {
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsSystemDictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsTechnicalDictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsUserDictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsTMADictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsSEFDictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsPreEditDictionaryName(n, v); },
        [](ITranslationPreferences2* p, BSTR n, LONG* v) { return p->IsPostEditDictionaryName(n, v); }};
    const struct {
        const char16_t* name;
        int kind;  // index of the one test answering 1; -1 for none
    } cases[] = {
        {u".mquje", 2},
        {u"file:///C:\\dicts\\My.MqUjE", 2},
        {u"MQUJE", -1},
        {u"builtin://Quillon J to E Dictionary.sdje", 0},
        {u"Law.MQTJE", 1},
        {u"file:///memory.mqmje", 3},
        {u"rules.sefje", 4},
        {u"pre.PREJE", 5},
        {u"post.pstje", 6},
        {u"folder.MQUJE/file", -1},
        {u"user.MQUEJ", -1},
        {u"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 7; ++k) {
            LONG valid = -1;
            const Bstr name = c.name ? Bstr(c.name) : Bstr();
            ASSERT_EQ(tests[k](prefs.Get(), name.Get(), &valid), S_OK);
            EXPECT_EQ(valid, k == c.kind ? 1 : 0)
                << (c.name ? std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) : "null")
                << " test " << k;
        }
    }
}

TEST(JeTranslationPreferencesTest, DisplayNames) {
    ComPtr<IDictionaryNameInfo> names;
    ASSERT_EQ(NewJePreferences().As(&names), S_OK);
    using Method = HRESULT (IDictionaryNameInfo::*)(BSTR, BSTR, BSTR*);
    const struct {
        Method method;
        const char16_t* file;
        const char16_t* language;
        const char16_t* expected;
    } cases[] = {
        {&IDictionaryNameInfo::GetPrettySystemDictName, u"x", u"Japanese", u"Quillon J to E システム辞書"},
        {&IDictionaryNameInfo::GetPrettySystemDictName, u"x", u"japanese", u"Quillon J to E System Dictionary"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, u"file:///Mine_.MQUJE", u"English", u"Mine"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, u"file:///Mine__.MQUJE", u"English", u"Mine_"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, u"_pennarouser.mquje", u"Japanese", u"ユーザ辞書（標準）"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, u"_PENNAROUSER.MQUJE", u"English", u"User Dictionary (Default)"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, u"_PENNAROUSER_.MQUJE", u"English", u"_PENNAROUSER"},
        {&IDictionaryNameInfo::GetPrettyUserDictName, nullptr, nullptr, u""},
        {&IDictionaryNameInfo::GetPrettyUserTMAName, u"_PennaroUser.MQMJE", u"Japanese", u"事例文ファイル（標準）"},
        {&IDictionaryNameInfo::GetPrettyUserTMAName, u"_PENNAROUSER.MQMJE", u"English", u"User TMA File (Default)"},
        {&IDictionaryNameInfo::GetPrettyUserTMAName, u"Memo_.MQMJE", u"English", u"Memo_"},
        {&IDictionaryNameInfo::GetPrettyTechDictName, u"file:///Law.MQTJE", u"English", u"Law"},
        {&IDictionaryNameInfo::GetPrettySEFDictName, u"C:\\sef\\Ends.SEFJE", u"Japanese", u"Ends"},
        {&IDictionaryNameInfo::GetPrettyPreDictName, u"Pre.PREJE", nullptr, u"Pre"},
        {&IDictionaryNameInfo::GetPrettyPostDictName, u"Post.PSTJE", nullptr, u"Post"},
    };
    for (const auto& c : cases) {
        Bstr pretty;
        const Bstr file = c.file ? Bstr(c.file) : Bstr();
        const Bstr language = c.language ? Bstr(c.language) : Bstr();
        ASSERT_EQ((names.Get()->*c.method)(file.Get(), language.Get(), &pretty), S_OK);
        EXPECT_EQ(BstrView(pretty.Get()), std::u16string_view(c.expected));
    }
}

class JeDictionaryFilesTest : public JeProgramFolderTest {};

TEST_F(JeDictionaryFilesTest, TechnicalDisplayNamesFromTheListFile) {
    UseProgramFolder("tech-names", nullptr, nullptr,
                     pennaro::test::Sjis("law.mqtje\t法律\r\nMed.MQTJE\t医学\t辞書\r\n").c_str());
    ComPtr<IDictionaryNameInfo> names;
    ASSERT_EQ(NewJePreferences().As(&names), S_OK);
    const struct {
        const char16_t* file;
        const char16_t* language;
        const char16_t* expected;
    } cases[] = {
        {u"file:///LAW.MQTJE", u"Japanese", u"法律"},
        {u"med.mqtje", u"Japanese", u"医学\t辞書"},
        {u"Other.MQTJE", u"Japanese", u"Other"},
        {u"law.mqtje", u"English", u"law"},
    };
    for (const auto& c : cases) {
        Bstr pretty;
        ASSERT_EQ(names->GetPrettyTechDictName(Bstr(c.file).Get(), Bstr(c.language).Get(), &pretty), S_OK);
        EXPECT_EQ(BstrView(pretty.Get()), std::u16string_view(c.expected));
    }
}

TEST_F(JeDictionaryFilesTest, ValidateDictionaryLooksInTheKindsFolder) {
    UseProgramFolder("validate-one", nullptr, nullptr, nullptr);
    const std::string user = GetUserDataFolder(kJeUserFolder);
    pennaro::testing::WriteTestFile(user + "/Mine.jud", "");
    std::filesystem::create_directories(user + "/Folder.jud");
    std::filesystem::create_directories(user + "/tm2_usr");
    pennaro::testing::WriteTestFile(user + "/tm2_usr/Memo.tmd", "");
    pennaro::testing::WriteTestFile(GetUserDataFolder(kJeSentenceEndFolder) + "/Ends.SEFJE", "");
    pennaro::testing::WriteTestFile(GetUserDataFolder(kJePreEditFolder) + "/Pre.PREJE", "");
    ComPtr<ITranslationPreferences2> prefs = NewJePreferences();
    const struct {
        const char16_t* name;
        HRESULT expected;
    } cases[] = {
        {u"builtin://Anything.sdje", S_OK},
        {u".SDJE", S_OK},
        {u"file:///Mine.MQUJE", S_OK},
        {u"file:///C:\\elsewhere\\Mine.mquje", S_OK},
        {u"Mine.jud", E_FAIL},
        {u"file:///Other.MQUJE", E_FAIL},
        {u"file:///Folder.MQUJE", E_FAIL},
        {u"Memo.MQMJE", S_OK},
        {u"Ends.sefje", E_FAIL},  // the file name is taken as given
        {u"Ends.SEFJE", S_OK},
        {u"Pre.PREJE", S_OK},
        {u"Post.PSTJE", E_FAIL},
        {u"Law.MQTJE", E_FAIL},
        {u"Unknown.xyz", E_FAIL},
        {u"", E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs->ValidateDictionary(Bstr(c.name).Get(), nullptr), c.expected)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    EXPECT_EQ(prefs->ValidateDictionary(nullptr, nullptr), E_FAIL);
}

TEST_F(JeDictionaryFilesTest, ValidateStopsAtTheFirstBadEntry) {
    UseProgramFolder("validate-list", nullptr, nullptr, nullptr);
    pennaro::testing::WriteTestFile(GetUserDataFolder(kJeUserFolder) + "/Good.jud", "");
    ComPtr<ITranslationPreferences2> prefs = NewJePreferences();
    const char16_t* list[] = {u"file:///Good.MQUJE", u"file:///Bad.MQUJE", u"file:///Worse.MQUJE",
                              u"builtin://Quillon J to E Dictionary.sdje", u""};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Put(prefs.Get(), u"Dictionary_" + std::u16string(1, char16_t(u'0' + i)), list[i]), S_OK);
    }
    const UINT before = ChangeCountOf(prefs.Get());
    const ComPtr<RecordingErrorSink> sink = pennaro::testing::MakeObject<RecordingErrorSink>();
    EXPECT_EQ(prefs->Validate(static_cast<ITranslationError*>(sink.Get())), E_FAIL);
    ASSERT_EQ(sink->logged.size(), 2u);
    EXPECT_EQ(sink->logged[0].severity, 3);
    EXPECT_EQ(sink->logged[0].code, 2);
    ASSERT_EQ(sink->logged[0].args[0].vt, VT_BSTR);
    EXPECT_EQ(BstrView(sink->logged[0].args[0].bstrVal), u"file:///Bad.MQUJE");
    EXPECT_EQ(sink->logged[1].severity, 3);
    EXPECT_EQ(sink->logged[1].code, 9999);
    EXPECT_EQ(sink->logged[1].args[0].vt, VT_EMPTY);
    // The missing switch was added even though a dictionary failed.
    EXPECT_EQ(GetPreference(prefs.Get(), u"HandleInputEMailPrefixes"), u"1");
    EXPECT_EQ(ChangeCountOf(prefs.Get()), before + 1);

    // With the bad entries gone the list is valid; an empty switch is set too.
    ASSERT_EQ(Put(prefs.Get(), u"Dictionary_1", u""), S_OK);
    ASSERT_EQ(Put(prefs.Get(), u"HandleInputEMailPrefixes", u""), S_OK);
    sink->logged.clear();
    EXPECT_EQ(prefs->Validate(static_cast<ITranslationError*>(sink.Get())), S_OK);
    EXPECT_TRUE(sink->logged.empty());
    EXPECT_EQ(GetPreference(prefs.Get(), u"HandleInputEMailPrefixes"), u"1");
    // A set switch is left as it is.
    ASSERT_EQ(Put(prefs.Get(), u"HandleInputEMailPrefixes", u"0"), S_OK);
    const UINT set = ChangeCountOf(prefs.Get());
    EXPECT_EQ(prefs->Validate(nullptr), S_OK);
    EXPECT_EQ(ChangeCountOf(prefs.Get()), set);
}

TEST_F(JeDictionaryFilesTest, TheDefaultSet) {
    UseProgramFolder("defaults", nullptr, "file:///First.MQUJE\r\n\r\nfile:///Second.MQMJE\r\n", nullptr);
    ComPtr<ITranslationPreferences2> prefs;
    ASSERT_EQ(CreateDefaultPreferences(&prefs), S_OK);
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_0"), u"file:///First.MQUJE");
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_1"), u"file:///Second.MQMJE");
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_2"), u"builtin://Quillon J to E Dictionary.sdje");
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_3"), u"");
    EXPECT_EQ(TagsOf(prefs.Get()).size(), 4u + kJeDefaultPreferences.size());
    for (const JeDefaultPreference& preference : kJeDefaultPreferences) {
        EXPECT_EQ(GetPreference(prefs.Get(), std::u16string(preference.tag.begin(), preference.tag.end())),
                  std::u16string(preference.value.begin(), preference.value.end()));
    }
    EXPECT_EQ(GetPreference(prefs.Get(), u"FuzzyStrength"), u"90");
    EXPECT_EQ(GetPreference(prefs.Get(), u"KATA_ROMAN"), u"OFF");
}

TEST_F(JeDictionaryFilesTest, TheDefaultSetWithoutADefaultList) {
    UseProgramFolder("no-defaults", nullptr, nullptr, nullptr);
    ComPtr<ITranslationPreferences2> prefs;
    ASSERT_EQ(CreateDefaultPreferences(&prefs), S_OK);
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_0"), u"builtin://Quillon J to E Dictionary.sdje");
    EXPECT_EQ(GetPreference(prefs.Get(), u"Dictionary_1"), u"");
    Bstr value;
    EXPECT_EQ(prefs->get_Preference(Bstr(u"Dictionary_2").Get(), &value), E_INVALIDARG);
}

}  // namespace
}  // namespace pennaro::je::testing
