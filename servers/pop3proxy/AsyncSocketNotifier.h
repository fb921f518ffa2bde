#pragma once
// The network events of one socket as six auto-reset events (read, write,
// out-of-band, accept, connect, close) that worker threads wait on. One poll
// thread per process watches every bound socket and sets the events:
//   - read, accept and write are reported once and then rest until a thread
//     waits for them again (a reader waits before each recv, so a partial
//     recv brings the read event back while data is left);
//   - close is reported once, when the peer ends the connection, even while
//     data is still queued (read is then reported as well while any is).
// Binding another socket, cancelling the binding and Close take the socket
// out of the poll set and return only once the poll thread has let go of
// it: from then on no event for that socket reaches this notifier, and the
// owner may close the descriptor (its number may be handed to the next
// accept at once).
#include <array>
#include <atomic>

#include "platform/sync/Handle.h"
#include "platform/sync/Wait.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

// The event bits and the masks the proxy binds and waits with.
inline constexpr long FD_READ = 1;
inline constexpr long FD_WRITE = 2;
inline constexpr long FD_OOB = 4;
inline constexpr long FD_ACCEPT = 8;
inline constexpr long FD_CONNECT = 16;
inline constexpr long FD_CLOSE = 32;
inline constexpr long kAllSocketEvents = 63;
inline constexpr long kListenEvents = FD_ACCEPT | FD_CLOSE;               // 40
inline constexpr long kClientEvents = FD_READ | FD_CLOSE;                 // 33
inline constexpr long kServerEvents = FD_READ | FD_WRITE | FD_CLOSE;      // 35
inline constexpr long kWriteOrCloseEvents = FD_WRITE | FD_CLOSE;          // 34

class AsyncSocketNotifier {
public:
    AsyncSocketNotifier();
    // Close, then the events go.
    ~AsyncSocketNotifier();
    AsyncSocketNotifier(const AsyncSocketNotifier&) = delete;
    AsyncSocketNotifier& operator=(const AsyncSocketNotifier&) = delete;

    // Binds descriptor for the events of mask (other bits ignored); an
    // earlier binding is cancelled first. A negative descriptor or an empty
    // mask only cancels the binding (nothing bound: nothing happens).
    void SelectEvents(int descriptor, long mask);
    int BoundDescriptor() const { return descriptor_.load(); }

    // Waits until one of the events of mask is set and takes it: the answer
    // is WAIT_OBJECT_0 plus the event's index among those of the mask (in
    // the order read, write, out-of-band, accept, connect, close), or
    // WAIT_TIMEOUT, or WAIT_FAILED for an empty mask.
    DWORD WaitForEvents(long mask, DWORD milliseconds = INFINITE);
    // The event bit that a WaitForEvents answer of mask stands for; 0 for a
    // time-out or a failure.
    static long EventOfWaitResult(long mask, DWORD result);

    // Sets the events of mask (a closing owner wakes its reader this way).
    void SignalEvents(long mask);

    // Cancels the binding; the notifier is not used again.
    void Close();

private:
    std::array<HANDLE, 6> events_{};
    std::atomic<int> descriptor_{-1};

    friend class SocketEventPoller;
};

}  // namespace pennaro
