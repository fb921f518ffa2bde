// The engines key watcher reports every change, also one made while the
// previous change is being reported.
#include "locator/EnginesKeyWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "locator/EngineRegistryEntry.h"
#include "platform/registry/Registry.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro::locator {
namespace {

constexpr DWORD kBound = 30000;  // a wait that fails the test, never a pause

void WriteValue(const char* name, const std::string& value) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEnginesKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(EnginesKeyWatcher, AChangeMadeWhileTheLastOneIsReportedIsReportedToo) {
    WriteValue("Probe", "0");
    HANDLE secondSeen = CreateEvent(TRUE, FALSE);
    ASSERT_NE(secondSeen, nullptr);
    std::atomic<int> reports{0};
    auto watcher = EnginesKeyWatcher::Start(HKEY_LOCAL_MACHINE, kEnginesKeyPath, [&] {
        // The first report changes the key again before it returns, as a
        // second registration can land while the locator marks its views.
        if (++reports == 1) {
            WriteValue("Probe", "2");
        } else {
            SetEvent(secondSeen);
        }
    });
    ASSERT_NE(watcher, nullptr);
    WriteValue("Probe", "1");
    EXPECT_EQ(WaitForSingleObject(secondSeen, kBound), WAIT_OBJECT_0);
    watcher.reset();
    EXPECT_GE(reports.load(), 2);
    CloseHandle(secondSeen);
}

TEST(EnginesKeyWatcher, NoKeyNoWatcher) {
    EXPECT_EQ(EnginesKeyWatcher::Start(HKEY_LOCAL_MACHINE, "Software\\No Such Key", [] {}), nullptr);
}

}  // namespace
}  // namespace pennaro::locator
