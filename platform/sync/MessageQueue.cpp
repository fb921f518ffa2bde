#include "platform/sync/MessageQueue.h"

#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/sync/detail/MessageQueue.h"
#include "platform/sync/detail/ThreadState.h"
#include "platform/sync/detail/WaitForObjects.h"

namespace pennaro {
namespace {

using sync_detail::MessageFilter;
using sync_detail::WaitLock;

bool IsOneClass(DWORD status) { return status != 0 && (status & (status - 1)) == 0; }

}  // namespace

BOOL PostQueueMessage(DWORD threadId, const MSG& message, DWORD statusClass) {
    if (!IsOneClass(statusClass) || (statusClass & ~(QS_ALLINPUT | QS_ALLPOSTMESSAGE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
    auto& self = sync_detail::CurrentThread();
    std::lock_guard guard(WaitLock());
    return sync_detail::EnsureQueue(self).Take({window, filterMin, filterMax},
                                               (removeFlags & PM_REMOVE) != 0, *msg)
               ? TRUE
               : FALSE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto& self = sync_detail::CurrentThread();
    const MessageFilter filter{window, filterMin, filterMax};
    std::unique_lock lock(WaitLock());
    sync_detail::MessageQueue& queue = sync_detail::EnsureQueue(self);
    if (!queue.Take(filter, true, *msg)) {
        queue.AddWaiter(&self.waiter);
        do {
            self.waiter.wake.wait(lock);
        } while (!queue.Take(filter, true, *msg));
        queue.RemoveWaiter(&self.waiter);
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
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
