#pragma once
// A fixture for tests of the engine's services over the bundled data: the
// apartment, the program folder and an engine that plans its jobs from its
// own preferences; with a source of text chunks and a look at the core's lock.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/ProgramFolder.h"

namespace pennaro::testing {
// Each test file has its own copy.
namespace {

// Whether another thread can take the core's lock now.
inline bool LockIsFree() {
    bool free = false;
    std::thread other([&] {
        std::unique_lock tryHold(LinguisticCoreLock::Mutex(), std::try_to_lock);
        free = tryHold.owns_lock();
    });
    other.join();
    return free;
}

class EngineOverDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        ASSERT_EQ(CreateTranslationEngine(MakePreferencesJobPlanner(), &engine_), S_OK);
    }
    void TearDown() override {
        engine_.Reset();
        SetProgramFolderOverride("");
        CoUninitialize();
    }

    void SetPreference(const std::string& tag, const std::string& value) {
        ComPtr<IDispatch> preferences;
        ASSERT_EQ(engine_->get_Preferences(&preferences), S_OK);
        PreferencesAccessor(preferences.Get()).PutPreferenceA(tag, value);
    }

    static ComPtr<FakeCharacterSource> Source(std::vector<std::u16string> chunks) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(chunks.begin(), chunks.end());
        return source;
    }

    ComPtr<ITranslationEngine3> engine_;
};

}  // namespace
}  // namespace pennaro::testing
