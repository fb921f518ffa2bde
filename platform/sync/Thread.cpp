/*
 * Runs each routine on a detached system thread behind a ThreadObject, which both the handle table
 * and the running thread keep alive through shared pointers. The creator makes the thread's state
 * and message queue; the new thread adopts them, then waits at gate_ until it is resumed or
 * discarded. After the routine, if it ran, and the winding up of the thread's state, the exit code
 * and ended_ are set together under WaitLock(), which signals the handle.
 */
#include "platform/sync/Thread.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <condition_variable>

#include "platform/sync/LastError.h"
#include "platform/sync/detail/KernelObject.h"
#include "platform/sync/detail/ThreadState.h"

namespace pennaro {
namespace {

using sync_detail::ThreadState;
using sync_detail::WaitLock;

class ThreadObject : public sync_detail::KernelObject {
public:
    ThreadObject(std::function<DWORD()> routine, bool suspended)
        : routine_(std::move(routine)),
          state_(sync_detail::NewThreadState()),
          suspendCount_(suspended ? 1 : 0) {
        // Messages may be posted to the thread before it runs.
        std::lock_guard guard(WaitLock());
        sync_detail::EnsureQueue(*state_);
    }

    DWORD Id() const { return state_->id; }

    // ended_ is never cleared and Acquire changes nothing, so an ended thread satisfies any number
    // of waits; the false from Acquire means not abandoned.
    bool IsSignalledFor(const ThreadState&) const override { return ended_; }
    bool Acquire(ThreadState&) override { return false; }

    void LastHandleClosed() override {
        std::lock_guard guard(WaitLock());
        if (started_ || suspendCount_ == 0) return;  // it runs (or is about to)
        discarded_ = true;
        gate_.notify_one();
    }

    DWORD Resume() {
        std::lock_guard guard(WaitLock());
        DWORD previous = suspendCount_;
        // Stops at 0: resuming a thread made suspended answers 1 and opens the gate, a second call
        // answers 0 and changes nothing.
        if (suspendCount_ > 0 && --suspendCount_ == 0) gate_.notify_one();
        return previous;
    }

    DWORD ExitCode() const {
        std::lock_guard guard(WaitLock());
        return ended_ ? exitCode_ : STILL_ACTIVE;
    }

    // Body of the new thread; `self` keeps the object alive while it runs.
    static void Run(std::shared_ptr<ThreadObject> self) {
        // Makes the id handed to the creator this thread's own, along with any messages posted
        // before it started.
        sync_detail::AdoptThreadState(self->state_);
        {
            std::unique_lock lock(WaitLock());
            // The predicate is tested before sleeping, so a resume that came before the thread got
            // here is not lost.
            self->gate_.wait(lock, [&] { return self->suspendCount_ == 0 || self->discarded_; });
            self->started_ = !self->discarded_;
        }
        DWORD code = 0;
        if (self->started_) code = self->routine_();
        self->routine_ = nullptr;  // what the routine captured goes now, on its own thread
        // Wound up before ended_ is set, so whoever wakes on the handle finds this step finished.
        sync_detail::EndCurrentThread();
        std::lock_guard guard(WaitLock());
        self->exitCode_ = code;
        self->ended_ = true;
        self->WakeWaiters();
    }

private:
    std::function<DWORD()> routine_;
    std::shared_ptr<ThreadState> state_;
    std::condition_variable gate_;
    // Under WaitLock().
    DWORD suspendCount_;
    bool started_ = false;
    bool discarded_ = false;
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

void* ThreadEntry(void* raw) {
    auto* self = static_cast<std::shared_ptr<ThreadObject>*>(raw);
    // Run takes the reference over and drops it after its lock guard has gone, so if it is the
    // last one, the object is destroyed without this thread holding WaitLock().
    ThreadObject::Run(std::move(*self));
    delete self;
    return nullptr;
}

bool StartSystemThread(const std::shared_ptr<ThreadObject>& object, SIZE_T stackSize) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    SIZE_T size = std::max<SIZE_T>({stackSize, kMinimumThreadStackSize, static_cast<SIZE_T>(PTHREAD_STACK_MIN)});
    const SIZE_T page = 4096;
    // Rounded up to whole pages: 1500000 bytes become 367 pages, 1503232 bytes.
    size = (size + page - 1) / page * page;
    bool ok = pthread_attr_setstacksize(&attributes, size) == 0 &&
              pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
    if (ok) {
        // The new thread gets its own reference on the heap, since the caller's may be gone before
        // ThreadEntry reads it; a failed start has to free it here.
        auto* arg = new std::shared_ptr<ThreadObject>(object);
        pthread_t thread;
        ok = pthread_create(&thread, &attributes, ThreadEntry, arg) == 0;
        if (!ok) delete arg;
    }
    pthread_attr_destroy(&attributes);
    return ok;
}

}  // namespace

HANDLE CreateThread(std::function<DWORD()> routine, DWORD flags, SIZE_T stackSize,
                    DWORD* threadId) {
    if (!routine || (flags & ~CREATE_SUSPENDED) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(std::move(routine), flags & CREATE_SUSPENDED);
    // The handle exists before the thread can run, so that a thread made
    // running cannot end and be discarded before its creator holds it.
    HANDLE handle = sync_detail::HandleTable::Add(object);
    if (!StartSystemThread(object, stackSize)) {
        sync_detail::HandleTable::Close(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = object->Id();
    return handle;
}

HANDLE CreateThread(SIZE_T stackSize, THREAD_START_ROUTINE routine, void* parameter, DWORD flags,
                    DWORD* threadId) {
    // Tested before wrapping: a lambda around a null pointer makes a non-empty std::function,
    // which the other overload would accept and the thread would then call.
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateThread([routine, parameter] { return routine(parameter); }, flags, stackSize,
                        threadId);
}

DWORD ResumeThread(HANDLE thread) {
    auto object = sync_detail::HandleTable::FindAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    return object->Resume();
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto object = sync_detail::HandleTable::FindAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        // A bad handle is reported ahead of a null exitCode.
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
    auto object = sync_detail::HandleTable::FindAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->Id();
}

DWORD GetCurrentThreadId() { return sync_detail::CurrentThread().id; }

}  // namespace pennaro
