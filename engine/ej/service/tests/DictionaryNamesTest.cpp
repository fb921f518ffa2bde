#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/service/DictionaryNames.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

using SuffixTest = HRESULT (ITranslationPreferences2::*)(BSTR, LONG*);
using NameMethod = HRESULT (IDictionaryNameInfo::*)(BSTR, BSTR, BSTR*);

ComPtr<ITranslationPreferences2> NewPreferences() {
    ComPtr<ITranslationPreferences2> prefs;
    EXPECT_EQ(CreateTranslationPreferences(&prefs), S_OK);
    return prefs;
}

LONG Classify(ITranslationPreferences2* prefs, SuffixTest test, const char16_t* name) {
    Bstr text = name ? Bstr(std::u16string_view(name)) : Bstr();
    LONG valid = -1;
    EXPECT_EQ((prefs->*test)(text.Get(), &valid), S_OK);
    return valid;
}

TEST(DictionaryNamesTest, EachKindTestMatchesItsSuffixOnly) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    struct Kind {
        SuffixTest test;
        const char16_t* suffix;
    };
    const Kind kinds[] = {
        {&ITranslationPreferences2::IsSystemDictionaryName, u".SDEJ"},
        {&ITranslationPreferences2::IsTechnicalDictionaryName, u".TD"},
        {&ITranslationPreferences2::IsUserDictionaryName, u".MQUEJ"},
        {&ITranslationPreferences2::IsTMADictionaryName, u".MQMEJ"},
        {&ITranslationPreferences2::IsSEFDictionaryName, u".SEFEJ"},
        {&ITranslationPreferences2::IsPreEditDictionaryName, u".PREEJ"},
        {&ITranslationPreferences2::IsPostEditDictionaryName, u".PSTEJ"},
    };
    for (const Kind& kind : kinds) {
        for (const Kind& name : kinds) {
            const std::u16string file = std::u16string(u"file:///home/u/x") + name.suffix;
            EXPECT_EQ(Classify(prefs.Get(), kind.test, file.c_str()), kind.test == name.test ? 1 : 0)
                << std::string(file.begin(), file.end());
        }
    }
}

TEST(DictionaryNamesTest, SystemDictionaryNames) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    const struct {
        const char16_t* name;
        LONG valid;
    } cases[] = {
        {u"builtin://Quillon E to J Dictionary.sdej", 1},
        {u".sdej", 1},
        {u".SDEJ", 1},
        {u"/home/u/Dicts/Extra.SdEj", 1},
        {u"C:\\Dicts\\Extra.sDEJ", 1},
        {u"Extra.sdej.bak", 0},
        {u"Extra.sdej/", 0},
        {u"Extra.sdej/x", 0},
        {u"sdej", 0},
        {u"Extra.sd", 0},
        {u"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Classify(prefs.Get(), &ITranslationPreferences2::IsSystemDictionaryName, c.name),
                  c.valid)
            << (c.name ? std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name))
                       : "(null)");
    }
    EXPECT_EQ(prefs->IsSystemDictionaryName(nullptr, nullptr), E_POINTER);
}

TEST(DictionaryNamesTest, TenSuffixesInClientOrder) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    Variant suffixes;
    ASSERT_EQ(prefs->get_DictionarySuffixes(&suffixes), S_OK);
    ASSERT_EQ(suffixes.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayGetDim(suffixes.parray), 1u);
    LONG lower = -1;
    ASSERT_EQ(SafeArrayGetLBound(suffixes.parray, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    std::vector<std::u16string> got;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(suffixes.parray)); ++i) {
        BSTR text = nullptr;
        ASSERT_EQ(SafeArrayGetElement(suffixes.parray, &i, &text), S_OK);
        got.emplace_back(BstrView(text));
        SysFreeString(text);
    }
    EXPECT_EQ(got, (std::vector<std::u16string>{u".SDEJ", u".TD", u".MQUEJ", u".SDEJ", u".TD",
                                                u".MQUEJ", u".MQMEJ", u".SEFEJ", u".PREEJ",
                                                u".PSTEJ"}));
    EXPECT_EQ(prefs->get_DictionarySuffixes(nullptr), E_POINTER);
}

std::u16string Pretty(IDictionaryNameInfo* info, NameMethod method, const char16_t* file,
                      const char16_t* language) {
    Bstr fileText = file ? Bstr(std::u16string_view(file)) : Bstr();
    Bstr languageText = language ? Bstr(std::u16string_view(language)) : Bstr();
    Bstr out;
    EXPECT_EQ((info->*method)(fileText.Get(), languageText.Get(), &out), S_OK);
    EXPECT_FALSE(out.IsNull());
    return std::u16string(out.View());
}

class PrettyNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(NewPreferences().As(&info_), S_OK);
    }
    void TearDown() override { SetProgramFolderOverride(""); }
    ComPtr<IDictionaryNameInfo> info_;
};

TEST_F(PrettyNamesTest, DisplayNamesByLanguage) {
    const auto system = &IDictionaryNameInfo::GetPrettySystemDictName;
    const auto user = &IDictionaryNameInfo::GetPrettyUserDictName;
    const auto archive = &IDictionaryNameInfo::GetPrettyUserTMAName;
    const auto sentenceEnd = &IDictionaryNameInfo::GetPrettySEFDictName;
    const auto preEdit = &IDictionaryNameInfo::GetPrettyPreDictName;
    const auto postEdit = &IDictionaryNameInfo::GetPrettyPostDictName;
    const struct {
        NameMethod method;
        const char16_t* file;
        const char16_t* language;
        const char16_t* pretty;
    } cases[] = {
        {system, u"builtin://Quillon E to J Dictionary.sdej", u"english",
         u"Quillon E to J System Dictionary"},
        {system, u"Quillon E to J Dictionary.sdej", u"Japanese", u"Quillon E to J システム辞書"},
        // Only exactly "Japanese" chooses Japanese.
        {system, u"builtin://Quillon E to J Dictionary.sdej", u"japanese",
         u"Quillon E to J System Dictionary"},
        {system, u"builtin://Quillon E to J Proper Noun.sdej", u"Japanese",
         u"Quillon E to J システム辞書（固有名詞）"},
        {system, u"builtin://Quillon E to J Proper Noun.sdej", nullptr,
         u"Quillon E to J System Dictionary (Proper Noun)"},
        // The whole argument counts: a path to the main file is another dictionary.
        {system, u"/opt/dicts/Quillon E to J Dictionary.sdej", u"English",
         u"Quillon E to J System Dictionary (Extended)"},
        {system, u"builtin://quillon e to j dictionary.sdej", u"Japanese",
         u"Quillon E to J システム辞書（拡張新語）"},
        {system, nullptr, u"", u"Quillon E to J System Dictionary (Extended)"},
        {user, u"file:///home/u/EJTranslation/USER/_pennarouser.MQUEJ", u"Japanese",
         u"ユーザ辞書（標準）"},
        {user, u"_PENNAROUSER.MQUEJ", u"English", u"User Dictionary (Default)"},
        {user, u"file:///home/u/EJTranslation/USER/Medical.MQUEJ", u"Japanese", u"Medical"},
        {user, u"C:\\Users\\u\\名前.mquej", u"English", u"名前"},
        {user, u"_PENNAROUSER2.MQUEJ", u"Japanese", u"_PENNAROUSER2"},
        {archive, u"file:///home/u/EJTranslation/TMA/Memory.MQMEJ", u"Japanese", u"Memory"},
        {sentenceEnd, u"Ends.SEFEJ", u"English", u"Ends"},
        {preEdit, u"a/b.c.PREEJ", nullptr, u"b.c"},
        {postEdit, u"Post", u"Japanese", u"Post"},
        {postEdit, nullptr, nullptr, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pretty(info_.Get(), c.method, c.file, c.language), c.pretty)
            << (c.file ? std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file))
                       : "(null)");
    }
    EXPECT_EQ(info_->GetPrettyUserDictName(nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(PrettyNamesTest, TechnicalNamesFromTheProgramFoldersList) {
    const std::string folder = MakeTestFolder("program-technical");
    WriteTestFile(folder + "/TechDicts.zrinf",
                  test::Sjis("Med.td\t医学\r\nLaw.TD\t法律\r\nnotab\r\nMed.TD\t二番目\r\n"));
    SetProgramFolderOverride(folder);
    const auto technical = &IDictionaryNameInfo::GetPrettyTechDictName;
    EXPECT_EQ(Pretty(info_.Get(), technical, u"/opt/tech/MED.td", u"Japanese"), u"医学");
    EXPECT_EQ(Pretty(info_.Get(), technical, u"file:///x/law.td", u"Japanese"), u"法律");
    EXPECT_EQ(Pretty(info_.Get(), technical, u"/opt/tech/Med.td", u"English"), u"Med");
    EXPECT_EQ(Pretty(info_.Get(), technical, u"Other.td", u"Japanese"), u"Other");
}

TEST_F(PrettyNamesTest, TechnicalNamesFallBackToStemsWithoutAList) {
    SetProgramFolderOverride(MakeTestFolder("program-without-lists"));
    EXPECT_EQ(Pretty(info_.Get(), &IDictionaryNameInfo::GetPrettyTechDictName, u"/t/Med.td",
                     u"Japanese"),
              u"Med");
}

// The preference set's numbered list, narrow: none without a set or without
// its interface, up to the first empty entry, in order, each entry in code
// page 932 (a character the code page lacks in its best-fit form or as '?').
TEST(DictionaryListOfPreferencesTest, ReadsTheNumberedListNarrow) {
    EXPECT_TRUE(GetDictionaryListOfPreferences(nullptr).empty());
    const ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(prefs->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    // An object that is no preference set.
    ComPtr<ICreateErrorInfo> other;
    ASSERT_EQ(CreateErrorInfo(&other), S_OK);
    EXPECT_TRUE(GetDictionaryListOfPreferences(reinterpret_cast<IDispatch*>(other.Get())).empty());

    const PreferencesAccessor accessor(dispatch.Get());
    struct Case {
        std::vector<std::pair<std::u16string, std::u16string>> values;
        std::vector<std::string> list;
    };
    const std::vector<Case> cases = {
        {{{u"Dictionary_0", u"builtin://Quillon E to J Dictionary.sdej"}, {u"Dictionary_1", u""},
          {u"Dictionary_2", u"file:///later.MQUEJ"}},
         {"builtin://Quillon E to J Dictionary.sdej"}},
        {{{u"Dictionary_0", u"file:///\u8F9E\u66F8.MQUEJ"}, {u"Dictionary_1", u"file:///\u00E9t\u00E9.TD"},
          {u"Dictionary_2", u"file:///\uAC00.TD"}, {u"Dictionary_3", u""}},
         {"file:///" + test::Sjis("辞書") + ".MQUEJ", "file:///ete.TD", "file:///?.TD"}},
    };
    for (const Case& c : cases) {
        for (const auto& [tag, value] : c.values) accessor.PutPreference(tag, value);
        EXPECT_EQ(GetDictionaryListOfPreferences(dispatch.Get()), c.list);
    }
    EXPECT_EQ(ConvertWideListToNarrow({u"b", u"a", u"\u8F9E"}), (std::vector<std::string>{"b", "a", test::Sjis("辞")}));
}

}  // namespace
}  // namespace pennaro::testing
