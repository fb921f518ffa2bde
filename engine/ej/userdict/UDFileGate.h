#pragma once
// The reader/writer gate of a user dictionary file object: any number of
// shared holders (lookups, iterator steps) at once, or one exclusive holder
// (changes, loading, saving) that waits until no shared holder is left and
// then keeps the gate's critical section, so no new shared holder starts.
// The manual-reset event is signalled exactly while nobody holds the gate
// shared. While an exclusive taker waits, new shared takers wait for it. A
// thread holding the gate must not take it again exclusively, nor shared
// while holding it exclusively.
#include "platform/sync/CriticalSection.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

class UDFileGate {
public:
    UDFileGate() : idle_(CreateEvent(TRUE, TRUE)), noWriterWaiting_(CreateEvent(TRUE, TRUE)) {}
    ~UDFileGate() {
        CloseHandle(idle_);
        CloseHandle(noWriterWaiting_);
    }
    UDFileGate(const UDFileGate&) = delete;
    UDFileGate& operator=(const UDFileGate&) = delete;

    // New shared holders stand back while an exclusive taker waits, so a
    // stream of lookups never keeps an edit waiting for ever.
    void LockShared() {
        for (;;) {
            section_.Enter();
            if (writersWaiting_ == 0) {
                if (holders_++ == 0) ResetEvent(idle_);
                section_.Leave();
                return;
            }
            section_.Leave();
            WaitForSingleObject(noWriterWaiting_, INFINITE);
        }
    }
    void UnlockShared() {
        CriticalSectionHolder hold(section_);
        if (--holders_ == 0) SetEvent(idle_);
    }
    void LockExclusive() {
        section_.Enter();
        if (writersWaiting_++ == 0) ResetEvent(noWriterWaiting_);
        section_.Leave();
        for (;;) {
            WaitForSingleObject(idle_, INFINITE);
            section_.Enter();
            if (holders_ == 0) break;
            section_.Leave();
        }
        // Holding the critical section keeps new shared holders out until
        // UnlockExclusive.
        if (--writersWaiting_ == 0) SetEvent(noWriterWaiting_);
    }
    void UnlockExclusive() { section_.Leave(); }

    class Shared {
    public:
        explicit Shared(UDFileGate& gate) : gate_(gate) { gate_.LockShared(); }
        ~Shared() { gate_.UnlockShared(); }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

    private:
        UDFileGate& gate_;
    };
    class Exclusive {
    public:
        explicit Exclusive(UDFileGate& gate) : gate_(gate) { gate_.LockExclusive(); }
        ~Exclusive() { gate_.UnlockExclusive(); }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;

    private:
        UDFileGate& gate_;
    };

private:
    CriticalSection section_;
    int holders_ = 0;
    int writersWaiting_ = 0;
    HANDLE idle_;
    HANDLE noWriterWaiting_;
};

}  // namespace pennaro
