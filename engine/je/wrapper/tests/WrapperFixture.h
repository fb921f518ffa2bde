#pragma once
// Test support for the wrapper: a preference set object over the shared
// store, the recording fake reached the way the engine reaches it (the
// program-folder override at the fake's own program folder and VMTLIBPATH
// at its DLLs folder), and a fixture that ends the process's wrapper after
// each test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/common/PreferenceStore.h"
#include "engine/je/vendor/fake/FakeVendorControl.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::je::testing {

// A preference set: just the tag table, offered through
// ITranslationPreferences2 (the members the wrapper uses; the rest answer
// E_NOTIMPL).
ComPtr<IDispatch> MakePreferences(const std::map<std::u16string, std::u16string>& values);
// The engine's default set (the default table and its dictionary list).
std::map<std::u16string, std::u16string> DefaultPreferenceValues();

// Writes VMTLIBPATH under the common preferences key of HKCU ("" removes it).
void WriteLibraryFolderValue(const std::string& folder);
std::string ReadJeValue(const char* name);
std::string ReadLibraryFolderValue();

// The fake's control entry points, from the library the wrapper loaded.
struct FakeControl {
    FakeVendorResetFunction reset = nullptr;
    FakeVendorLoadScriptFunction loadScript = nullptr;
    FakeVendorCallLogFunction callLog = nullptr;
};
FakeControl FakeControlOf(const std::string& programFolder);

// The calls of the log, one a line, that start with `prefix`.
std::vector<std::string> CallsStartingWith(const std::string& log, const std::string& prefix);

class WrapperTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the fake's script (in code page 932 after UTF-8 input).
    void Script(const std::string& utf8);
    std::string Log() const { return fake_.callLog(); }

    FakeControl fake_;
};

}  // namespace pennaro::je::testing
