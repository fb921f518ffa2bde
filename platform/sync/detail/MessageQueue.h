#pragma once
// The message queue of one thread. All members are used under WaitLock().
#include <deque>

#include "platform/sync/MessageTypes.h"
#include "platform/sync/detail/WaitCore.h"

namespace pennaro::sync_detail {

struct MessageFilter {
    HWND hwnd;  // null: any; HWND_THREAD_MESSAGES: only those without a window
    UINT first = 0;
    UINT last = 0;  // first == last == 0: any message
};

class MessageQueue : public WaitSource {
public:
    // `status` is the message's class (one QS_* bit); input classes are
    // retrieved after other posted messages, as a keyboard or mouse message
    // must not overtake the posted messages that came before it is handled.
    void Post(const MSG& message, DWORD status);
    void PostQuit(int exitCode);
    // Whether a message of a class in `wakeMask` is waiting (with `newOnly`,
    // one posted since the last look).
    bool HasMessageFor(DWORD wakeMask, bool newOnly = false) const;
    // Counts every message now waiting as seen by the thread.
    void MarkLooked() { lastLook_ = nextSequence_ - 1; }
    // Finds the first message that passes the filter: posted messages in
    // order, then input, then a pending quit. Removes it when asked. A look.
    bool Take(const MessageFilter& filter, bool remove, MSG& out);

private:
    struct Entry {
        MSG message;
        DWORD status;
        unsigned long long sequence;  // order of posting, from 1
    };
    static bool Passes(const MSG& message, const MessageFilter& filter);
    static bool TakeFrom(std::deque<Entry>& entries, const MessageFilter& filter, bool remove,
                         MSG& out);

    std::deque<Entry> posted_;
    std::deque<Entry> input_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    unsigned long long quitSequence_ = 0;
    unsigned long long nextSequence_ = 1;
    unsigned long long lastLook_ = 0;  // the newest message at the last look
};

}  // namespace pennaro::sync_detail
