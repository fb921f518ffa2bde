/*
 * Passes the queue code's questions and notices to the one provider kept in an atomic pointer,
 * finding nothing when none is installed, and stores what that provider could make in a thread's
 * queue under WaitLock().
 */
#include "platform/sync/SynthesizedMessages.h"

#include <atomic>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/sync/detail/MessageQueue.h"
#include "platform/sync/detail/ThreadState.h"

namespace pennaro {
namespace {

std::atomic<SynthesizedMessages*> provider{nullptr};

}  // namespace

void SetSynthesizedMessages(SynthesizedMessages* p) { provider.store(p); }

BOOL SetSynthesizedStatus(DWORD threadId, DWORD statusClasses, ULONGLONG nextTimerDue) {
    std::lock_guard guard(sync_detail::WaitLock());
    sync_detail::MessageQueue* queue = sync_detail::FindQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->SetSynthesizedStatus(statusClasses, nextTimerDue);
    return TRUE;
}

namespace sync_detail {

bool TakeSynthesized(const MessageFilter& filter, bool remove, MSG& out) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // installs a different provider in between.
    SynthesizedMessages* p = provider.load();
    return p && p->Take(filter.hwnd, filter.first, filter.last, remove, out);
}

void NoteInputRetrieved(const MSG& message) {
    if (SynthesizedMessages* p = provider.load()) p->InputRetrieved(message);
}

void NoteThreadEnding(DWORD threadId) {
    if (SynthesizedMessages* p = provider.load()) p->ThreadEnding(threadId);
}

}  // namespace sync_detail
}  // namespace pennaro
