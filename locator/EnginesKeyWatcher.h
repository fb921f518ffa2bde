#pragma once
// Watches the engines key and everything below it on a thread of its own and
// calls `changed` (on that thread) whenever a subkey is added or removed or a
// value is written there, by this process or another. The thread is stopped
// and joined when the watcher goes.
#include <functional>
#include <memory>

#include "platform/registry/Registry.h"

namespace pennaro::locator {

class EnginesKeyWatcher {
  public:
    // Null when the key cannot be opened or the thread cannot start; the
    // failure is not reported (the caller then reads its views only once).
    static std::unique_ptr<EnginesKeyWatcher> Start(HKEY root, const char* subKey,
                                                    std::function<void()> changed);
    ~EnginesKeyWatcher();
    EnginesKeyWatcher(const EnginesKeyWatcher&) = delete;
    EnginesKeyWatcher& operator=(const EnginesKeyWatcher&) = delete;

  private:
    EnginesKeyWatcher() = default;
    bool Arm();
    DWORD Watch();

    std::function<void()> changed_;
    HKEY key_{};
    HANDLE changeEvent_ = nullptr;
    HANDLE stopEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};

}  // namespace pennaro::locator
