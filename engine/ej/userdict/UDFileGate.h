#pragma once
// The reader/writer gate of a user dictionary file object: any number of
// shared holders (lookups, iterator steps) at once, or one exclusive holder
// (changes, loading, saving) that waits until no shared holder is left and
// then keeps the gate's critical section, so no new shared holder starts.
// The manual-reset event is signalled exactly while nobody holds the gate
// shared. A thread holding the gate shared must not take it exclusively.
#include "platform/sync/CriticalSection.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

class UDFileGate {
public:
    UDFileGate() : idle_(CreateEvent(TRUE, TRUE)) {}
    ~UDFileGate() { CloseHandle(idle_); }
    UDFileGate(const UDFileGate&) = delete;
    UDFileGate& operator=(const UDFileGate&) = delete;

    void LockShared() {
        CriticalSectionHolder hold(section_);
        if (holders_++ == 0) ResetEvent(idle_);
    }
    void UnlockShared() {
        CriticalSectionHolder hold(section_);
        if (--holders_ == 0) SetEvent(idle_);
    }
    void LockExclusive() {
        for (;;) {
            WaitForSingleObject(idle_, INFINITE);
            section_.Enter();
            if (holders_ == 0) return;
            section_.Leave();
        }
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
    HANDLE idle_;
};

}  // namespace pennaro
