#pragma once
// The worker thread base of the POP3 proxy: a thread with a wake event
// (auto-reset, not signalled at first) and a finished event (manual reset,
// signalled while no thread runs, so stopping a thread that never started
// or has ended returns at once). The thread runs OnStart, then DoWork each
// time it is woken until the stop flag is set, then OnEnd; signalling the
// finished event is its last access to the object, which its owner may
// delete from then on.
#include <atomic>

#include "servers/pop3proxy/ZSync.h"

namespace pennaro {

class ZThinThread {
public:
    ZThinThread();
    virtual ~ZThinThread();
    ZThinThread(const ZThinThread&) = delete;
    ZThinThread& operator=(const ZThinThread&) = delete;

    // Clears the stop flag, resets the finished event and begins the thread
    // (stacks of at least 1 MB, whatever size is asked); false when no
    // thread could be made.
    bool Start(SIZE_T stackSize = 0, DWORD waitTimeout = 0xFFFFFFFF);
    // From another thread: RequestStop, wake the thread, and wait until it
    // has finished.
    void Stop();
    // Signals the wake event: DoWork runs once more.
    void Wake() { wake_.Set(); }
    bool IsStopRequested() const { return stop_; }
    ZEvent& FinishedEvent() { return finished_; }

protected:
    virtual void RequestStop() { stop_ = true; }
    virtual void OnStart() {}
    virtual void DoWork() = 0;
    virtual void OnEnd() {}

private:
    void Run();

    ZEvent wake_{false, false};
    ZEvent finished_{true, true};
    DWORD waitTimeout_ = 0xFFFFFFFF;
    std::atomic<bool> stop_{false};
};

}  // namespace pennaro
