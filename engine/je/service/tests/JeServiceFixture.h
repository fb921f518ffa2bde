#pragma once
// Test support for the J-to-E service: a program folder of the test's own
// (its je folder with the list files given) made the engine's, and the
// preference object's methods in test form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro::je::testing {

// The engine over the build's own translation library and data: the
// apartment, the build's program folder and the start-up; the library is
// shut down after each test.
class JeEngineOverLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// A new engine object.
ComPtr<ITranslationEngine3> NewEngine();
// The sentences a job of the engine writes to a fancy sink for the text (the
// job checked to end with Done(1)).
std::vector<WrittenSentence> TranslateToFancySink(ITranslationEngine3* engine, std::u16string_view text);

// A fresh program folder named `name` below the test home whose je folder
// holds the three list files (absent when null), made the engine's program
// folder until the fixture ends.
class JeProgramFolderTest : public ::testing::Test {
  protected:
    void TearDown() override;
    std::string UseProgramFolder(const std::string& name, const char* builtIn, const char* defaults,
                                 const char* technical);
};

ComPtr<ITranslationPreferences2> NewJePreferences();
// The engine's preferences object, and one of its values set there.
ComPtr<ITranslationPreferences2> PreferencesOf(ITranslationEngine3* engine);
HRESULT PutEnginePreference(ITranslationEngine3* engine, std::u16string_view tag, std::u16string_view value);
std::u16string GetPreference(ITranslationPreferences2* prefs, std::u16string_view tag);
UINT ChangeCountOf(ITranslationPreferences2* prefs);
bool IsDirtyObject(ITranslationPreferences2* prefs);
// The number (from 1) of the `occurrence`-th call of the fake's log that
// starts with `prefix`; 0 when there is none.
long CallNumber(const std::string& log, const std::string& prefix, int occurrence);

// The texts of a VT_ARRAY | VT_BSTR value.
std::vector<std::u16string> TextsOf(const VARIANT& list);
// The texts of a VT_ARRAY | VT_VARIANT value of BSTRs (the engine's file
// listings).
std::vector<std::u16string> NamesOf(const VARIANT& list);

}  // namespace pennaro::je::testing
