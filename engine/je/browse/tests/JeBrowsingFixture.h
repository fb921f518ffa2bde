#pragma once
// The J-to-E browsing tests' world: the built translation library started
// from the build's data, the engine's own preference sets with a chosen
// dictionary list, and user entries put in through the library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ProgramFolder.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"

namespace pennaro::je::browse::testing {

inline constexpr char16_t kUserLocation[] = u"file:///_PENNAROUSER.MQUJE";

inline std::u16string SystemLocation() {
    return std::u16string(kJeSystemDictionaryLocation.begin(), kJeSystemDictionaryLocation.end());
}

inline DictionaryLookupResult UserRecord(std::u16string headword, std::u16string pos, std::u16string translation,
                                         std::u16string dictionary = kUserLocation) {
    DictionaryLookupResult r;
    r.dictionary = std::move(dictionary);
    r.headword = std::move(headword);
    r.partOfSpeech = std::move(pos);
    TranslationInfo t;
    t.text = std::move(translation);
    r.translations.push_back(std::move(t));
    return r;
}

class JeBrowsing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        ASSERT_TRUE(EngineStartup().ok);
    }
    void TearDown() override {
        DivedezEngineWrapper::Shutdown();
        SetEngineProgramFolderOverride("");
        CoUninitialize();
    }
    // The engine's default preferences with this dictionary list.
    static ComPtr<IDispatch> Preferences(const std::vector<std::u16string>& list) {
        ComPtr<ITranslationPreferences2> made;
        EXPECT_EQ(CreateDefaultPreferences(&made), S_OK);
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(made->QueryInterface(IidOf<IDispatch>(), dispatch.AsOutVoid()), S_OK);
        PreferencesAccessor(dispatch.Get()).PutDictionaryList(list);
        return dispatch;
    }
    static void AddUserEntries(const std::vector<DictionaryLookupResult>& records) {
        VendorEngineLock lock(Preferences({}).Get());
        for (const DictionaryLookupResult& r : records) ASSERT_TRUE(lock.AddEntry(r));
    }
};

}  // namespace pennaro::je::browse::testing
