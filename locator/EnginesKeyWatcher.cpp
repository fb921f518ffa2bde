#include "locator/EnginesKeyWatcher.h"

#include "platform/sync/Event.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::locator {
namespace {
// Armed on one thread and waited for on another.
constexpr DWORD kFilter =
    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_THREAD_AGNOSTIC;
}  // namespace

std::unique_ptr<EnginesKeyWatcher> EnginesKeyWatcher::Start(HKEY root, const char* subKey,
                                                            std::function<void()> changed) {
    std::unique_ptr<EnginesKeyWatcher> watcher(new EnginesKeyWatcher);
    watcher->changed_ = std::move(changed);
    watcher->changeEvent_ = CreateEvent(FALSE, FALSE);
    watcher->stopEvent_ = CreateEvent(FALSE, FALSE);
    if (!watcher->changeEvent_ || !watcher->stopEvent_) return nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &watcher->key_) != ERROR_SUCCESS) {
        watcher->key_ = HKEY{};
        return nullptr;
    }
    // Armed before Start returns, so a change the caller makes next is seen.
    if (!watcher->Arm()) return nullptr;
    EnginesKeyWatcher* self = watcher.get();
    watcher->thread_ = CreateThread([self] { return self->Watch(); });
    if (!watcher->thread_) return nullptr;
    return watcher;
}

DWORD EnginesKeyWatcher::Watch() {
    const HANDLE events[2] = {stopEvent_, changeEvent_};
    while (true) {
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
        // The next notification is armed before the change is reported: a
        // change made while the owner marks its views stale (or before) is
        // then either read at the next query or notified again, never lost.
        const bool armed = Arm();
        changed_();
        if (!armed) return 1;
    }
}

bool EnginesKeyWatcher::Arm() {
    return RegNotifyChangeKeyValue(key_, TRUE, kFilter, changeEvent_, TRUE) == ERROR_SUCCESS;
}

EnginesKeyWatcher::~EnginesKeyWatcher() {
    if (thread_) {
        SetEvent(stopEvent_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (key_) RegCloseKey(key_);
    if (changeEvent_) CloseHandle(changeEvent_);
    if (stopEvent_) CloseHandle(stopEvent_);
}

}  // namespace pennaro::locator
