#pragma once
// The message queue of one thread. All members are used under WaitLock().
#include <deque>
#include <functional>
#include <memory>

#include "platform/sync/MessageTypes.h"
#include "platform/sync/detail/WaitCore.h"

namespace pennaro::sync_detail {

struct MessageFilter {
    HWND hwnd;  // null: any; HWND_THREAD_MESSAGES: only those without a window
    UINT first = 0;
    UINT last = 0;  // first == last == 0: any message
};

// A message sent by another thread, shared by its sender and the receiving
// thread; its state is read and written under WaitLock().
struct SentRecord {
    enum State { Pending, Running, Replied, Done };
    std::function<LRESULT()> handler;
    bool notify = false;     // no sender waits for it
    bool abandoned = false;  // the sender gave up waiting
    bool failed = false;     // never answered: the receiving thread ended
    State state = Pending;
    LRESULT result = 0;
    WaitingThread* sender = nullptr;  // woken when answered; null once gone
};

class MessageQueue : public WaitSource {
public:
    // `status` is the message's class (one QS_* bit); input classes are
    // retrieved after other posted messages, as a keyboard or mouse message
    // must not overtake the posted messages that came before it is handled.
    void Post(const MSG& message, DWORD status);
    void PostQuit(int exitCode);
    void PostSent(std::shared_ptr<SentRecord> record);
    // The next sent message whose sender still waits (or a notification),
    // or null.
    std::shared_ptr<SentRecord> TakeSent();
    bool HasSent() const;
    // Answers every sent message left, as failed; for a thread that ends.
    void FailSent();
    // What the synthesized-message provider could make now (see
    // SynthesizedMessages.h).
    void SetSynthesizedStatus(DWORD statusClasses, unsigned long long nextTimerDue);
    bool HasTimerDue() const;
    // Changes whenever SetSynthesizedStatus is called.
    unsigned long long SynthesizedGeneration() const { return synthesizedGeneration_; }
    unsigned long long NextTimerDue() const { return nextTimerDue_; }
    // Whether a message of a class in `wakeMask` is waiting (with `newOnly`,
    // one posted since the last look).
    bool HasMessageFor(DWORD wakeMask, bool newOnly = false) const;
    // Counts every message now waiting as seen by the thread.
    void MarkLooked() { lastLook_ = nextSequence_ - 1; }
    // Finds the first message that passes the filter: posted messages in
    // order, then input. Removes it when asked. A look.
    // `status`, when not null, receives the message's class.
    bool TakePosted(const MessageFilter& filter, bool remove, MSG& out, DWORD* status = nullptr);
    // A pending quit that passes the filter.
    bool TakeQuit(const MessageFilter& filter, bool remove, MSG& out);
    // TakePosted, then TakeQuit.
    bool Take(const MessageFilter& filter, bool remove, MSG& out) {
        return TakePosted(filter, remove, out) || TakeQuit(filter, remove, out);
    }

private:
    struct Entry {
        MSG message;
        DWORD status;
        unsigned long long sequence;  // order of posting, from 1
    };
    static bool Passes(const MSG& message, const MessageFilter& filter);
    static bool TakeFrom(std::deque<Entry>& entries, const MessageFilter& filter, bool remove,
                         MSG& out, DWORD* status);

    std::deque<Entry> posted_;
    std::deque<Entry> input_;
    std::deque<std::shared_ptr<SentRecord>> sent_;
    DWORD synthesizedStatus_ = 0;
    unsigned long long nextTimerDue_ = ~0ull;
    unsigned long long synthesizedGeneration_ = 0;
    bool quitPending_ = false;
    int quitCode_ = 0;
    unsigned long long quitSequence_ = 0;
    unsigned long long nextSequence_ = 1;
    unsigned long long lastLook_ = 0;  // the newest message at the last look
};

// Asks the installed synthesized-message provider, without locks (false
// when there is none).
bool TakeSynthesized(const MessageFilter& filter, bool remove, MSG& out);
// Tells the provider that an input message was removed (without locks).
void NoteInputRetrieved(const MSG& message);
// Tells the provider that the calling thread is ending (without locks).
void NoteThreadEnding(DWORD threadId);

}  // namespace pennaro::sync_detail
