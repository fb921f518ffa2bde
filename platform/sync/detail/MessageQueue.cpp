#include "platform/sync/detail/MessageQueue.h"

namespace pennaro::sync_detail {
namespace {

constexpr DWORD kInputClasses = QS_INPUT;

}  // namespace

void MessageQueue::Post(const MSG& message, DWORD status) {
    ((status & kInputClasses) ? input_ : posted_).push_back({message, status, nextSequence_++});
    WakeWaiters();
}

void MessageQueue::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
    quitSequence_ = nextSequence_++;
    WakeWaiters();
}

bool MessageQueue::HasMessageFor(DWORD wakeMask, bool newOnly) const {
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
                            MSG& out) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!Passes(it->message, filter)) continue;
        out = it->message;
        if (remove) entries.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::Take(const MessageFilter& filter, bool remove, MSG& out) {
    MarkLooked();
    if (TakeFrom(posted_, filter, remove, out)) return true;
    if (TakeFrom(input_, filter, remove, out)) return true;
    if (!quitPending_) return false;
    MSG quit;
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(quitCode_);
    if (!Passes(quit, {HWND{}, filter.first, filter.last})) return false;
    out = quit;
    if (remove) quitPending_ = false;
    return true;
}

}  // namespace pennaro::sync_detail
