/*
 * Keeps one thread's waiting messages in separate queues for posted, input and sent ones, with
 * quit as a flag and synthesized ones as a status mask. Each posting wakes the registered waiters,
 * which can then test HasMessageFor again; retrieval goes through TakePosted and TakeQuit. Posted
 * messages, input and quit draw numbers from one shared sequence, so a wait can tell what arrived
 * since the last look. Callers hold WaitLock() throughout, as nothing here locks.
 */
#include "platform/sync/detail/MessageQueue.h"

#include "platform/sync/TickCount.h"

namespace pennaro::sync_detail {
namespace {

constexpr DWORD kInputClasses = QS_INPUT;

}  // namespace

void MessageQueue::Post(const MSG& message, DWORD status) {
    ((status & kInputClasses) ? input_ : posted_).push_back({message, status, nextSequence_++});
    WakeWaiters();
}

// A second call before the quit is taken replaces the exit code, as there is one pending quit at
// most.
void MessageQueue::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
    quitSequence_ = nextSequence_++;
    WakeWaiters();
}

void MessageQueue::PostSent(std::shared_ptr<SentRecord> record) {
    sent_.push_back(std::move(record));
    WakeWaiters();
}

std::shared_ptr<SentRecord> MessageQueue::TakeSent() {
    // Abandoned records are discarded on the way, so a call that returns null may still have
    // emptied the queue.
    while (!sent_.empty()) {
        std::shared_ptr<SentRecord> record = std::move(sent_.front());
        sent_.pop_front();
        if (!record->abandoned) return record;
    }
    return nullptr;
}

bool MessageQueue::HasSent() const {
    for (const auto& record : sent_)
        if (!record->abandoned) return true;
    return false;
}

void MessageQueue::FailSent() {
    for (auto& record : sent_) {
        record->failed = true;
        record->state = SentRecord::Done;
        if (record->sender) record->sender->wake.notify_one();
    }
    sent_.clear();
}

void MessageQueue::SetSynthesizedStatus(DWORD statusClasses, unsigned long long nextTimerDue) {
    synthesizedStatus_ = statusClasses;
    nextTimerDue_ = nextTimerDue;
    ++synthesizedGeneration_;
    WakeWaiters();
}

bool MessageQueue::HasTimerDue() const {
    return nextTimerDue_ != ~0ull && GetTickCount64() >= nextTimerDue_;
}

bool MessageQueue::HasMessageFor(DWORD wakeMask, bool newOnly) const {
    if ((wakeMask & QS_SENDMESSAGE) && HasSent()) return true;
    // What is made on demand is never "new": it ends a wait whenever it is there.
    if (!newOnly) {
        if (wakeMask & synthesizedStatus_) return true;
        if ((wakeMask & QS_TIMER) && HasTimerDue()) return true;
    }
    // Sequences start at 1, so 0 lets everything pass. If the last look came after message 3,
    // lastLook_ is 3 and the first new one is numbered 4.
    const unsigned long long after = newOnly ? lastLook_ : 0;
    // A posted message answers both posted-message classes.
    DWORD postedMask = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (quitPending_ && quitSequence_ > after && (wakeMask & postedMask)) return true;
    for (const auto* entries : {&posted_, &input_}) {
        for (const Entry& entry : *entries) {
            if (entry.sequence <= after) continue;
            DWORD status = entry.status;
            if (status & postedMask) status |= postedMask;
            if (status & wakeMask) return true;
        }
    }
    return false;
}

bool MessageQueue::Passes(const MSG& message, const MessageFilter& filter) {
    if (filter.hwnd == HWND_THREAD_MESSAGES) {
        if (message.hwnd) return false;
    } else if (filter.hwnd && message.hwnd != filter.hwnd) {
        return false;
    }
    if (filter.first == 0 && filter.last == 0) return true;
    return message.message >= filter.first && message.message <= filter.last;
}

bool MessageQueue::TakeFrom(std::deque<Entry>& entries, const MessageFilter& filter, bool remove,
                            MSG& out, DWORD* status) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!Passes(it->message, filter)) continue;
        out = it->message;
        if (status) *status = it->status;
        if (remove) entries.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::TakePosted(const MessageFilter& filter, bool remove, MSG& out, DWORD* status) {
    // Counts as a look even when the filter matches nothing or the message stays, so a later
    // newOnly check ignores what is here now.
    MarkLooked();
    if (TakeFrom(posted_, filter, remove, out, status)) return true;
    return TakeFrom(input_, filter, remove, out, status);
}

bool MessageQueue::TakeQuit(const MessageFilter& filter, bool remove, MSG& out) {
    if (!quitPending_) return false;
    MSG quit;
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(quitCode_);
    // The window part of the filter is dropped, so a loop that asks for one window still gets its
    // quit; a range without WM_QUIT leaves it pending.
    if (!Passes(quit, {HWND{}, filter.first, filter.last})) return false;
    out = quit;
    if (remove) quitPending_ = false;
    return true;
}

}  // namespace pennaro::sync_detail
