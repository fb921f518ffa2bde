#pragma once
// A preference set naming the bundled system dictionary, with the program
// folder pointed at the bundled data while the object lives.
#include <gtest/gtest.h>

#include <string>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/ComPtr.h"

namespace pennaro::testing {

class BundledPreferences {
public:
    BundledPreferences() {
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        EXPECT_EQ(CreateTranslationPreferences(&preferences_), S_OK);
        Put("Dictionary_0", std::string("builtin://") + kMainSystemDictionaryName);
    }
    ~BundledPreferences() { SetProgramFolderOverride(""); }
    BundledPreferences(const BundledPreferences&) = delete;
    BundledPreferences& operator=(const BundledPreferences&) = delete;

    void Put(const std::string& tag, const std::string& value) {
        PreferencesAccessor(Dispatch()).PutPreferenceA(tag, value);
    }
    IDispatch* Dispatch() const { return preferences_.Get(); }

private:
    ComPtr<ITranslationPreferences2> preferences_;
};

}  // namespace pennaro::testing
