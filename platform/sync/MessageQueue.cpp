/*
 * Puts locking and blocking around the per-thread queues of sync_detail. Posting looks up the
 * target's queue and fails when there is none, while the calls that read work on the calling
 * thread's own queue and make it if needed. PeekMessage tries the message sources in turn, and
 * GetMessage loops over it, sleeping on the thread's waiter when nothing passes. The MsgWait calls
 * only translate their flags for WaitForObjects.
 */
#include "platform/sync/MessageQueue.h"

#include <chrono>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/sync/SentMessages.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/sync/detail/MessageQueue.h"
#include "platform/sync/detail/ThreadState.h"
#include "platform/sync/detail/WaitForObjects.h"

namespace pennaro {
namespace {

using sync_detail::MessageFilter;
using sync_detail::WaitLock;

// Clearing the lowest set bit leaves zero only when there was one bit: 8 & 7 is 0, but 12 & 11 is
// 8.
bool IsOneClass(DWORD status) { return status != 0 && (status & (status - 1)) == 0; }

}  // namespace

void EnsureMessageQueue() {
    auto& self = sync_detail::CurrentThread();
    std::lock_guard guard(WaitLock());
    sync_detail::EnsureQueue(self);
}

BOOL PostQueueMessage(DWORD threadId, const MSG& message, DWORD statusClass) {
    // 0x0200 is a single bit but lies outside the known classes (0x01FF together), so it is
    // refused too.
    if (!IsOneClass(statusClass) || (statusClass & ~(QS_ALLINPUT | QS_ALLPOSTMESSAGE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held from the lookup to the post, because FindQueue gives a plain pointer into shared state.
    std::lock_guard guard(WaitLock());
    sync_detail::MessageQueue* queue = sync_detail::FindQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->Post(message, statusClass);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    return PostQueueMessage(threadId, msg, QS_POSTMESSAGE);
}

void PostQuitMessage(int exitCode) {
    auto& self = sync_detail::CurrentThread();
    std::lock_guard guard(WaitLock());
    sync_detail::EnsureQueue(self).PostQuit(exitCode);
}

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // PM_NOYIELD is accepted: there is no other thread to yield to.
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    const MessageFilter filter{window, filterMin, filterMax};
    auto& self = sync_detail::CurrentThread();
    // Called without WaitLock(), since it takes that lock itself and runs handlers that may use
    // the queue again.
    ServeSentMessages();
    DWORD status = 0;
    bool taken;
    {
        std::lock_guard guard(WaitLock());
        taken = sync_detail::EnsureQueue(self).TakePosted(filter, remove, *msg, &status);
    }
    if (taken) {
        // A message only peeked at stays in the queue and will be found again, so it does not
        // count as retrieved yet.
        if (remove && (status & QS_INPUT)) sync_detail::NoteInputRetrieved(*msg);
        return TRUE;
    }
    if (sync_detail::TakeSynthesized(filter, remove, *msg)) return TRUE;
    std::lock_guard guard(WaitLock());
    return sync_detail::EnsureQueue(self).TakeQuit(filter, remove, *msg) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // Kept apart from FALSE, which tells the caller that WM_QUIT was taken.
        return -1;
    }
    auto& self = sync_detail::CurrentThread();
    for (;;) {
        unsigned long long generation;
        {
            std::lock_guard guard(WaitLock());
            // Read before the look, so that a change made while PeekMessage runs shows as a
            // different number below and is not slept through.
            generation = sync_detail::EnsureQueue(self).SynthesizedGeneration();
        }
        const ULONGLONG lookedAt = GetTickCount64();
        if (PeekMessage(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // PeekMessage has let go of the lock, so a message may have come since. The tests are
        // repeated under the lock, which is then held until the wait itself releases it; otherwise
        // a wake could be lost in between.
        std::unique_lock lock(WaitLock());
        sync_detail::MessageQueue& queue = sync_detail::EnsureQueue(self);
        // Anything that could pass now, or a sent message, means look again;
        // otherwise sleep until the queue changes or the next timer is due.
        if (queue.HasSent() || queue.HasMessageFor(QS_ALLEVENTS | QS_ALLPOSTMESSAGE, true) ||
            queue.SynthesizedGeneration() != generation) {
            continue;
        }
        queue.AddWaiter(&self.waiter);
        const unsigned long long due = queue.NextTimerDue();
        const ULONGLONG now = GetTickCount64();
        // A timer that came due after the look (the clock moved meanwhile)
        // means look again; one already due then did not pass the filter and
        // wakes nothing.
        if (due != ~0ull && due <= now && due > lookedAt) {
            queue.RemoveWaiter(&self.waiter);
            continue;
        }
        if (due == ~0ull || due <= now) {
            self.waiter.wake.wait(lock);
        } else {
            // Here due is later than now, so the unsigned difference cannot wrap.
            self.waiter.wake.wait_for(lock, std::chrono::milliseconds(due - now));
        }
        // Why the wait ended does not matter: the loop looks again, so a spurious wake costs one
        // more pass.
        queue.RemoveWaiter(&self.waiter);
    }
}

DWORD GetQueueStatus(UINT flags) {
    auto& self = sync_detail::CurrentThread();
    std::lock_guard guard(WaitLock());
    sync_detail::MessageQueue& queue = sync_detail::EnsureQueue(self);
    DWORD now = 0;
    DWORD arrived = 0;
    // Tests one class at a time, from 0x0001 up to 0x0100; bits of `flags` above that are ignored.
    for (DWORD bit = 1; bit <= QS_ALLPOSTMESSAGE; bit <<= 1) {
        if (!(flags & bit)) continue;
        if (queue.HasMessageFor(bit)) now |= bit;
        if (queue.HasMessageFor(bit, true)) arrived |= bit;
    }
    // Has to follow the loop: marking first would leave nothing to report as newly arrived.
    queue.MarkLooked();
    // With a new key message and an already seen posted one, both asked for, this gives
    // 0x00010009.
    return (arrived << 16) | now;
}

BOOL GetInputState() {
    // The mask drops the high word, so input counts whether new or seen before. Through
    // GetQueueStatus this also marks the queue as looked at.
    return (GetQueueStatus(QS_KEY | QS_MOUSEBUTTON) & 0xFFFF) ? TRUE : FALSE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags) {
    return sync_detail::WaitForObjects(count, handles, (flags & MWMO_WAITALL) != 0, milliseconds,
                                       wakeMask, (flags & MWMO_NEWMESSAGES) != 0);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask,
                                       waitAll ? MWMO_WAITALL : 0);
}

}  // namespace pennaro
