/*
 * Carries out the handle waits through one function, WaitForObjects. It turns handles into
 * objects, tries under WaitLock() to take what is signalled, and sleeps on the thread's condition
 * variable when nothing is. A wake-up is just a hint: check() looks at sent messages, objects and
 * queued messages afresh, until there is a result or the deadline passes. The public wait
 * functions pass a wake mask of 0, so they involve no message queue.
 */
#include "platform/sync/Wait.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/SentMessages.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/detail/KernelObject.h"
#include "platform/sync/detail/ThreadState.h"
#include "platform/sync/detail/WaitForObjects.h"

namespace pennaro {
namespace sync_detail {
namespace {

// Registers the waiting thread with every source for the duration of a wait.
class Registration {
public:
    Registration(std::vector<WaitSource*> sources, WaitingThread& waiter)
        : sources_(std::move(sources)), waiter_(waiter) {
        for (WaitSource* source : sources_) source->AddWaiter(&waiter_);
    }
    ~Registration() {
        for (WaitSource* source : sources_) source->RemoveWaiter(&waiter_);
    }

private:
    std::vector<WaitSource*> sources_;
    WaitingThread& waiter_;
};

std::optional<DWORD> TryTake(std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                             ThreadState& self) {
    const DWORD count = static_cast<DWORD>(objects.size());
    if (waitAll) {
        // All are tested before any is acquired; the lock held by the caller keeps them from
        // changing in between, so a wait for all that cannot finish takes nothing.
        for (auto& object : objects)
            if (!object->IsSignalledFor(self)) return std::nullopt;
        bool abandoned = false;
        DWORD abandonedIndex = 0;
        for (DWORD i = 0; i < count; ++i) {
            // Acquire answers true for an abandoned object; the rest are still acquired, but just
            // the first is reported. If objects 1 and 2 of three were abandoned, the result is
            // 0x80 + 1.
            if (objects[i]->Acquire(self) && !abandoned) {
                abandoned = true;
                abandonedIndex = i;
            }
        }
        return abandoned ? WAIT_ABANDONED_0 + abandonedIndex : WAIT_OBJECT_0;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (!objects[i]->IsSignalledFor(self)) continue;
        return objects[i]->Acquire(self) ? WAIT_ABANDONED_0 + i : WAIT_OBJECT_0 + i;
    }
    return std::nullopt;
}

}  // namespace

DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                     DWORD wakeMask, bool newOnly) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) ||
        (count == 0 && wakeMask == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // The shared pointers keep the objects alive even if another thread closes the handles
        // during the wait.
        auto object = HandleTable::Find(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // The same object twice cannot be taken "all at once".
        if (waitAll) {
            for (auto& earlier : objects) {
                if (earlier == object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
        objects.push_back(std::move(object));
    }

    ThreadState& self = CurrentThread();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(WaitLock());
    MessageQueue* queue = wakeMask ? &EnsureQueue(self) : nullptr;

    // Messages sent to this thread are served inside the wait, which goes on.
    const bool servesSent = (wakeMask & QS_SENDMESSAGE) != 0;
    // A mask of QS_SENDMESSAGE alone leaves 0 here: sent messages are served, yet only an object
    // or the time-out ends the wait.
    const DWORD endMask = wakeMask & ~QS_SENDMESSAGE;
    auto serveSent = [&] {
        while (servesSent && queue->HasSent()) {
            // Objects may change and more messages arrive while the lock is released, so the queue
            // is asked again and the objects are looked at afterwards.
            lock.unlock();
            ServeSentMessages();
            lock.lock();
        }
    };
    auto check = [&]() -> std::optional<DWORD> {
        serveSent();
        if (auto taken = TryTake(objects, waitAll, self)) return taken;
        if (queue && endMask && queue->HasMessageFor(endMask, newOnly)) {
            queue->MarkLooked();
            return WAIT_OBJECT_0 + count;
        }
        return std::nullopt;
    };
    if (auto result = check()) return *result;
    if (milliseconds == 0) return WAIT_TIMEOUT;

    std::vector<WaitSource*> sources;
    for (auto& object : objects) sources.push_back(object.get());
    if (queue) sources.push_back(queue);
    // The lock has been held since check() came back empty, so no signal is missed between the
    // look and the registration. Declared after objects and lock, the registration is undone
    // first, while the raw pointers are valid and the lock is held.
    Registration registration(std::move(sources), self.waiter);
    for (;;) {
        // A timer of this thread falling due on the tick clock ends the wait
        // too (a manual clock that moves wakes it through its queue).
        const unsigned long long due =
            queue && (endMask & QS_TIMER) ? queue->NextTimerDue() : ~0ull;
        const ULONGLONG now = due != ~0ull ? GetTickCount64() : 0;
        // due > now keeps the unsigned difference from wrapping, and a due time that check()
        // passed over from making the loop spin. With 500 ms left and a timer due in 120, the wait
        // lasts at most 120 ms and then looks again.
        const bool timerSooner =
            due != ~0ull && due > now &&
            (milliseconds == INFINITE ||
             std::chrono::steady_clock::now() + std::chrono::milliseconds(due - now) < deadline);
        if (timerSooner) {
            self.waiter.wake.wait_for(lock, std::chrono::milliseconds(due - now));
        } else if (milliseconds == INFINITE) {
            self.waiter.wake.wait(lock);
        } else if (self.waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Something may have been signalled between the time-out and getting the lock back; a
            // last look prefers it to WAIT_TIMEOUT.
            if (auto result = check()) return *result;
            return WAIT_TIMEOUT;
        }
        if (auto result = check()) return *result;
    }
}

}  // namespace sync_detail

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return sync_detail::WaitForObjects(1, &handle, false, milliseconds, 0);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL /*alertable*/) {
    return sync_detail::WaitForObjects(1, &handle, false, milliseconds, 0);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds) {
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return sync_detail::WaitForObjects(count, handles, waitAll != FALSE, milliseconds, 0);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll,
                               DWORD milliseconds, BOOL /*alertable*/) {
    return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

// Serves no sent messages and is not cut short by messages arriving in the queue.
void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL CloseHandle(HANDLE handle) {
    if (sync_detail::HandleTable::Close(handle)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

}  // namespace pennaro
