// Dictionary entries through the wrapper with the engine's own preference
// sets: the built-in dictionaries in lookups, and the number of entries a
// location has by its kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ProgramFolder.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using Result = DivedezEngineWrapper::DictionaryLookupResult;

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

Result Entry(std::u16string dictionary, std::u16string headword, std::u16string translation) {
    Result r;
    r.dictionary = std::move(dictionary);
    r.headword = std::move(headword);
    r.partOfSpeech = u"名詞";
    TranslationInfo t;
    t.text = std::move(translation);
    r.translations.push_back(std::move(t));
    return r;
}

class JeDictionaryEntries : public ::testing::Test {
  protected:
    void TearDown() override {
        DivedezEngineWrapper::Shutdown();
        SetEngineProgramFolderOverride("");
    }
    // The engine's default preferences with this dictionary list.
    ComPtr<IDispatch> Preferences(const std::vector<std::u16string>& list) {
        ComPtr<ITranslationPreferences2> made;
        EXPECT_EQ(CreateDefaultPreferences(&made), S_OK);
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(made->QueryInterface(IidOf<IDispatch>(), dispatch.AsOutVoid()), S_OK);
        PreferencesAccessor(dispatch.Get()).PutDictionaryList(list);
        return dispatch;
    }
};

// A program folder of the test's own: the built library and system data of
// the build, and a built-in list naming one more user dictionary.
TEST_F(JeDictionaryEntries, TheBuiltInDictionariesFollowAListWithASystemDictionary) {
    const std::string folder = pennaro::testing::MakeTestFolder("program");
    std::filesystem::create_directories(folder + "/je/TECH");
    for (const char* sub : {"DLLs", "SYS"})
        std::filesystem::create_directory_symlink(std::string(PENNARO_TEST_DATA_DIR) + "/je/" + sub,
                                                  folder + "/je/" + sub);
    pennaro::testing::WriteTestFile(folder + "/je/BuiltIn.zrinf", "extra.mquje\n");
    SetEngineProgramFolderOverride(folder);
    ASSERT_TRUE(EngineStartup().ok);
    const std::u16string system = Wide(kJeSystemDictionaryLocation);
    // Every full holder sends the built-in dictionaries to the library: the
    // file is there before the first (as the user's default one is).
    std::filesystem::copy_file(folder + "/je/SYS/jeuser.master",
                               GetUserDataFolder(kJeUserFolder) + "/EXTRA.jud");
    {
        VendorEngineLock lock(Preferences({}).Get());
        ASSERT_TRUE(lock.AddEntry(Entry(u"EXTRA.MQUJE", u"猫", u"moggy")));
    }
    auto userTexts = [&](const std::vector<std::u16string>& list) {
        VendorEngineLock lock(Preferences(list).Get());
        std::vector<std::u16string> texts;
        for (const Result& r : lock.LookUp(u"猫", u"ExactMatch"))
            if (r.dictionary == u"EXTRA.MQUJE") texts.push_back(r.translations.at(0).text);
        return texts;
    };
    EXPECT_EQ(userTexts({system}), (std::vector<std::u16string>{u"moggy"}));
    EXPECT_TRUE(userTexts({u"file:///_PENNAROUSER.MQUJE"}).empty());
}

TEST_F(JeDictionaryEntries, OnlyUserDictionariesCountTheirEntries) {
    SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
    ASSERT_TRUE(EngineStartup().ok);
    const std::u16string user = u"file:///_PENNAROUSER.MQUJE";
    VendorEngineLock lock(Preferences({user, Wide(kJeSystemDictionaryLocation)}).Get());
    ASSERT_TRUE(lock.AddEntry(Entry(user, u"犬", u"dog")));
    ASSERT_TRUE(lock.AddEntry(Entry(user, u"鳥", u"bird")));
    EXPECT_EQ(lock.GetNumberOfEntries(user), 2);
    for (const std::u16string& other : {Wide(kJeSystemDictionaryLocation), std::u16string(u"file:///T.MQTJE"),
                                        std::u16string(u"file:///_PENNAROUSER.MQMJE"), std::u16string(u"a.txt")})
        EXPECT_EQ(lock.GetNumberOfEntries(other), 0);
    // A user dictionary without a count entry gets one.
    lock.CreateUserDictionary(u"file:///FRESH.MQUJE");
    EXPECT_EQ(lock.GetNumberOfEntries(u"file:///FRESH.MQUJE"), 0);
    EXPECT_EQ(lock.Wrapper().LookUpUserDictionary(u"＊＊エントリ数管理＊＊", true, u"file:///FRESH.MQUJE").size(), 1u);
}

}  // namespace
}  // namespace pennaro::je::testing
