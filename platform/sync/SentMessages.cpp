/*
 * Runs callables on other threads through their queues and brings the answers back. Both sides
 * share a SentRecord: SendToThread queues it and sleeps, and the target takes it in
 * ServeSentMessages, runs the handler and answers through Finish. The record's state moves under
 * WaitLock(), and from Replied on it counts as answered. Handlers run without that lock, and the
 * per-thread `handling` stack tells ReplyMessage and the InSendMessage calls which message they
 * are in.
 */
#include "platform/sync/SentMessages.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"
#include "platform/sync/detail/MessageQueue.h"
#include "platform/sync/detail/ThreadState.h"

namespace pennaro {
namespace {

using sync_detail::SentRecord;
using sync_detail::WaitLock;

// The sent messages the calling thread is handling, innermost last.
thread_local std::vector<std::shared_ptr<SentRecord>> handling;

// Under WaitLock(): gives the sender its answer (once).
void Answer(SentRecord& record, LRESULT result) {
    // The first answer stands: after ReplyMessage(5), a handler returning 7 leaves the result at
    // 5.
    if (record.state >= SentRecord::Replied) return;
    record.result = result;
    record.state = SentRecord::Replied;
    // Cleared by Leave once the sender stops waiting, so no late answer touches a thread that has
    // moved on.
    if (record.sender) record.sender->wake.notify_one();
}

void Finish(SentRecord& record, LRESULT result) {
    std::lock_guard guard(WaitLock());
    Answer(record, result);
    record.state = SentRecord::Done;
}

// Keeps the stack right when a handler throws, and brings the outer message back after a nested
// one.
class HandlingScope {
public:
    explicit HandlingScope(std::shared_ptr<SentRecord> record) { handling.push_back(std::move(record)); }
    ~HandlingScope() { handling.pop_back(); }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;
};

BOOL Queue(DWORD threadId, const std::shared_ptr<SentRecord>& record) {
    std::lock_guard guard(WaitLock());
    sync_detail::MessageQueue* queue = sync_detail::FindQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->PostSent(record);
    return TRUE;
}

}  // namespace

BOOL ServeSentMessages() {
    auto& self = sync_detail::CurrentThread();
    BOOL served = FALSE;
    for (;;) {
        std::shared_ptr<SentRecord> record;
        {
            // Held only to take the record. The handler must run unlocked, as it may itself send,
            // post or peek.
            std::lock_guard guard(WaitLock());
            record = sync_detail::EnsureQueue(self).TakeSent();
            if (!record) return served;
            record->state = SentRecord::Running;
        }
        served = TRUE;
        HandlingScope scope(record);
        LRESULT result = 0;
        try {
            result = record->handler();
        } catch (...) {
            // Without this answer a sender waiting with INFINITE would not wake.
            Finish(*record, 0);
            throw;
        }
        Finish(*record, result);
    }
}

BOOL SendToThread(DWORD threadId, SentMessageHandler handler, UINT flags, DWORD timeout,
                  LRESULT* result) {
    if (result) *result = 0;
    auto& self = sync_detail::CurrentThread();
    // A thread cannot wait for itself to serve a message, so the handler runs directly; its
    // exceptions go straight to the caller.
    if (threadId == self.id) {
        const LRESULT answer = handler();
        if (result) *result = answer;
        return TRUE;
    }
    auto record = std::make_shared<SentRecord>();
    record->handler = std::move(handler);
    // Points into this thread's state, so it may stay in the record only while this call waits.
    record->sender = &self.waiter;
    if (!Queue(threadId, record)) return FALSE;

    // Whichever way this wait ends (an exception from a message served
    // meanwhile included), the record no longer names this thread.
    struct Leave {
        SentRecord& record;
        ~Leave() {
            std::lock_guard guard(WaitLock());
            record.sender = nullptr;
            // Reached on a timeout or an exception; the mark lets a message not yet begun be
            // dropped.
            if (record.state < SentRecord::Replied) record.abandoned = true;
        }
    } leave{*record};

    // Fixed once, so wakes do not restart the time: of 500 ms, 200 spent serving others leave 300.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    // Declared after `leave` and so destroyed before it: WaitLock() is free again when ~Leave()
    // takes it. Swapping the two would lock it twice on one thread.
    std::unique_lock lock(WaitLock());
    sync_detail::MessageQueue& mine = sync_detail::EnsureQueue(self);
    while (record->state < SentRecord::Replied) {
        // Serving here is what lets two threads sending to each other both finish. The state is
        // tested again afterwards, since the answer may have come meanwhile.
        if (!(flags & SMTO_BLOCK) && mine.HasSent()) {
            lock.unlock();
            ServeSentMessages();
            lock.lock();
            continue;
        }
        // One waiter is reached two ways: by Answer through record.sender, and by changes to this
        // thread's own queue.
        mine.AddWaiter(&self.waiter);
        bool timedOut = false;
        if (timeout == INFINITE) {
            self.waiter.wake.wait(lock);
        } else {
            timedOut = self.waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout;
        }
        mine.RemoveWaiter(&self.waiter);
        // An answer that came just as the time ran out still counts as success.
        if (timedOut && record->state < SentRecord::Replied) {
            SetLastError(ERROR_TIMEOUT);
            return FALSE;
        }
    }
    // The loop also ends when the target thread ended without answering; this tells that from a
    // real answer, and *result stays 0.
    if (record->failed) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (result) *result = record->result;
    return TRUE;
}

BOOL SendNotifyToThread(DWORD threadId, SentMessageHandler handler) {
    if (threadId == GetCurrentThreadId()) {
        handler();
        return TRUE;
    }
    auto record = std::make_shared<SentRecord>();
    record->handler = std::move(handler);
    // No sender is set, so nobody is woken at the end, and ReplyMessage refuses such a message.
    record->notify = true;
    return Queue(threadId, record);
}

BOOL ReplyMessage(LRESULT result) {
    if (handling.empty()) return FALSE;
    // The innermost message, so a nested handler answers its own sender and not the outer one.
    SentRecord& record = *handling.back();
    if (record.notify) return FALSE;
    std::lock_guard guard(WaitLock());
    if (record.state >= SentRecord::Replied) return FALSE;
    Answer(record, result);
    return TRUE;
}

// Handlers that a thread sends to itself are called directly and never enter the stack, so they do
// not count.
BOOL InSendMessage() { return handling.empty() ? FALSE : TRUE; }

DWORD InSendMessageEx(void* /*reserved*/) {
    if (handling.empty()) return ISMEX_NOSEND;
    const SentRecord& record = *handling.back();
    std::lock_guard guard(WaitLock());
    DWORD answer = record.notify ? ISMEX_NOTIFY : ISMEX_SEND;
    if (record.state >= SentRecord::Replied) answer |= ISMEX_REPLIED;
    // A sent message already replied to gives 0x9 (ISMEX_SEND with ISMEX_REPLIED); a notification
    // still running gives 0x2.
    return answer;
}

}  // namespace pennaro
