#pragma once
// Messages a queue makes when it is asked rather than holds (the window
// layer's WM_PAINT and WM_TIMER). The window layer installs one provider for
// the process and tells each thread's queue what it could make now, so that
// waits and queue status see those messages without calling back into the
// window layer under the queue's lock.
//
// Retrieval order: sent messages, posted messages, input messages, then
// what the provider makes (it keeps paint before timers), then WM_QUIT.
#include "platform/sync/MessageTypes.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

class SynthesizedMessages {
public:
    virtual ~SynthesizedMessages() = default;
    // Called without any lock of this layer, on the queue's own thread:
    // finds a message for the calling thread passing the filter (as
    // GetMessage's) and, when `remove`, consumes it.
    virtual bool Take(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG& out) = 0;
    // Called without locks when the calling thread removed a keyboard or
    // mouse message from its queue (the keyboard state follows those).
    virtual void InputRetrieved(const MSG& /*message*/) {}
    // Called without locks on a thread that is ending, before its queue goes
    // and the messages still sent to it are answered as failed: what the
    // provider keeps for the thread (its windows) goes with it. Runs once
    // per thread that had a state in this layer.
    virtual void ThreadEnding(DWORD /*threadId*/) {}
};

// Installs the process's provider (null: none). The provider must outlive
// every queue that may ask it.
void SetSynthesizedMessages(SynthesizedMessages* provider);

// What the provider could make now for thread `threadId`: `statusClasses`
// (QS_PAINT) and the tick count at which its next timer falls due
// (kNoTimerDue: none). A due time counts as QS_TIMER once the tick clock
// reaches it; a waiting thread wakes then, on the real clock or when a
// manual one is moved. FALSE when the thread has no queue.
inline constexpr ULONGLONG kNoTimerDue = ~ULONGLONG{0};
BOOL SetSynthesizedStatus(DWORD threadId, DWORD statusClasses, ULONGLONG nextTimerDue);

}  // namespace pennaro
