/*
 * Lets a thread wait for socket events through six event handles, where bit n of a mask stands for
 * events_[n]. SelectEvents registers a descriptor with the shared poller, SignalEvents sets
 * handles, and WaitForEvents waits for any of the chosen ones.
 */
#include "servers/pop3proxy/AsyncSocketNotifier.h"

#include <vector>

#include "platform/sync/Event.h"
#include "servers/pop3proxy/SocketEventPoller.h"

namespace pennaro {

AsyncSocketNotifier::AsyncSocketNotifier() {
    for (HANDLE& event : events_) event = CreateEvent(FALSE, FALSE);
}

AsyncSocketNotifier::~AsyncSocketNotifier() {
    // Leaves the poller before the handles it signals are closed.
    Close();
    for (HANDLE event : events_) CloseHandle(event);
}

void AsyncSocketNotifier::SelectEvents(int descriptor, long mask) {
    mask &= kAllSocketEvents;
    if (descriptor < 0 || mask == 0) {
        // Nothing is registered, so a repeated Close does nothing.
        if (descriptor_ < 0) return;
        SocketEventPoller::Instance().Remove(*this);
        descriptor_ = -1;
        return;
    }
    SocketEventPoller::Instance().Add(*this, descriptor, mask);
    descriptor_ = descriptor;
}

DWORD AsyncSocketNotifier::WaitForEvents(long mask, DWORD milliseconds) {
    HANDLE handles[6];
    DWORD count = 0;
    for (int bit = 0; bit < 6; ++bit) {
        if (mask & (1L << bit)) handles[count++] = events_[bit];
    }
    if (count == 0) return WAIT_FAILED;
    if (descriptor_ >= 0) SocketEventPoller::Instance().Rearm(*this, mask);
    return WaitForMultipleObjects(count, handles, FALSE, milliseconds);
}

// The wait result counts only the handles chosen by mask, so pass the same mask: with bits 0, 3
// and 5 set, result 1 means bit 3 and returns 8. Timeout and failure codes give 0.
long AsyncSocketNotifier::EventOfWaitResult(long mask, DWORD result) {
    if (result >= 6) return 0;
    DWORD index = 0;
    for (int bit = 0; bit < 6; ++bit) {
        if (!(mask & (1L << bit))) continue;
        if (index++ == result) return 1L << bit;
    }
    return 0;
}

void AsyncSocketNotifier::SignalEvents(long mask) {
    for (int bit = 0; bit < 6; ++bit) {
        if (mask & (1L << bit)) SetEvent(events_[bit]);
    }
}

void AsyncSocketNotifier::Close() { SelectEvents(-1, 0); }

}  // namespace pennaro
