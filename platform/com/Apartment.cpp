#include <algorithm>
#include <random>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/detail/ActivationState.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"

namespace pennaro {

namespace {

// The calling thread's place in chains of calls.
struct ChainState {
    // The chain of the incoming call this thread runs now (0: none).
    std::uint64_t serving = 0;
    // The chains of the outgoing calls this thread waits for, innermost last.
    std::vector<std::uint64_t> waiting;
};

thread_local ChainState chains;

// Chains are numbered from a random base: an id travels to other processes,
// whose own chains must not take it for one of theirs.
std::uint64_t RandomChainBase() {
    std::random_device source;
    return (std::uint64_t{source()} << 32 | source()) & ~std::uint64_t{0xFFFFFFFF};
}

std::atomic<std::uint64_t> lastChain{RandomChainBase()};

}  // namespace

namespace detail {

ServingChain::ServingChain(std::uint64_t chain) : outer_(std::exchange(chains.serving, chain)) {}

ServingChain::~ServingChain() { chains.serving = outer_; }

CallRecord::CallRecord(std::function<HRESULT()> w)
    : work(std::move(w)), done(CreateEvent(TRUE, FALSE)), callerThread(GetCurrentThreadId()) {}

CallRecord::~CallRecord() {
    CloseHandle(done);
    if (errorInfo) static_cast<IErrorInfo*>(errorInfo)->Release();
}

Apartment::Apartment(bool singleThreaded, DWORD thread)
    : singleThreaded_(singleThreaded), thread_(thread), incoming_(CreateEvent(FALSE, FALSE)) {}

Apartment::~Apartment() { CloseHandle(incoming_); }

bool Apartment::Post(const std::shared_ptr<CallRecord>& call) {
    bool wakeLoop;
    {
        std::lock_guard lock(mutex_);
        if (!alive_) return false;
        queue_.push_back(call);
        wakeLoop = outgoingWaits_ == 0;
    }
    SetEvent(incoming_);
    // Wakes a thread waiting in its message loop; the event wakes one
    // waiting for an outgoing call.
    if (wakeLoop) PostThreadMessage(thread_, kObjectCallMessage, 0, 0);
    return true;
}

void Apartment::BeginOutgoingWait() {
    std::lock_guard lock(mutex_);
    ++outgoingWaits_;
}

void Apartment::EndOutgoingWait() {
    bool wakeLoop;
    {
        std::lock_guard lock(mutex_);
        wakeLoop = --outgoingWaits_ == 0 && !queue_.empty();
    }
    if (wakeLoop) PostThreadMessage(thread_, kObjectCallMessage, 0, 0);
}

void Apartment::ServeIncoming() {
    while (true) {
        std::shared_ptr<CallRecord> call;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        int expected = CallRecord::Pending;
        if (!call->state.compare_exchange_strong(expected, CallRecord::Running)) continue;
        HRESULT result = S_OK;
        DWORD verdict = SERVERCALL_ISHANDLED;
        if (IMessageFilter* filter = CurrentMessageFilter()) {
            DWORD type = CALLTYPE_TOPLEVEL;
            if (!chains.waiting.empty()) {
                type = call->chain == chains.waiting.back() ? CALLTYPE_NESTED
                                                            : CALLTYPE_TOPLEVEL_CALLPENDING;
            }
            verdict = filter->HandleInComingCall(type, call->callerThread, GetTickCount(), nullptr);
        }
        if (verdict == SERVERCALL_REJECTED || verdict == SERVERCALL_RETRYLATER) {
            call->verdict = verdict;
            result = RPC_E_CALL_REJECTED;
        } else {
            const std::uint64_t outer = std::exchange(chains.serving, call->chain);
            result = call->work();
            chains.serving = outer;
            if (FAILED(result)) {
                IErrorInfo* info = nullptr;
                if (GetErrorInfo(0, &info) == S_OK) call->errorInfo = info;
            }
        }
        call->result = result;
        call->state = CallRecord::Done;
        SetEvent(call->done);
        if (call->completed) call->completed();
    }
}

void Apartment::End() {
    std::deque<std::shared_ptr<CallRecord>> left;
    {
        std::lock_guard lock(mutex_);
        alive_ = false;
        left.swap(queue_);
    }
    for (auto& call : left) {
        int expected = CallRecord::Pending;
        if (call->state.compare_exchange_strong(expected, CallRecord::Running)) {
            call->result = RPC_E_DISCONNECTED;
            call->state = CallRecord::Done;
            SetEvent(call->done);
            if (call->completed) call->completed();
        }
    }
}

}  // namespace detail

namespace {

struct ThreadApartment {
    ApartmentKind kind = ApartmentKind::None;
    int joins = 0;
    std::shared_ptr<detail::Apartment> apartment;
    ComPtr<IMessageFilter> filter;

    ~ThreadApartment() {
        // A thread that ends without leaving still ends its apartment.
        if (apartment && apartment->SingleThreaded()) apartment->End();
    }
};

thread_local ThreadApartment currentThread;
std::atomic<int> multiThreadedMembers{0};

}  // namespace

namespace detail {

std::shared_ptr<Apartment> MultiThreadedApartment() {
    static auto* mta = new std::shared_ptr<Apartment>(std::make_shared<Apartment>(false, 0));
    return *mta;
}

std::shared_ptr<Apartment> CurrentApartmentObject() {
    if (currentThread.joins > 0) return currentThread.apartment;
    return multiThreadedMembers.load() > 0 ? MultiThreadedApartment() : nullptr;
}

namespace {

// Waits for `call` on a thread of a single-threaded apartment: calls made to
// the thread meanwhile are served, and its message filter hears of each
// message that arrives (once per new message). S_OK once the call is done,
// RPC_E_CALL_CANCELED when the filter cancelled it before it started.
HRESULT AwaitOnBoundThread(const std::shared_ptr<CallRecord>& call, Apartment& mine,
                           DWORD callee, DWORD start) {
    while (true) {
        const HANDLE handles[2] = {call->done, mine.IncomingEvent()};
        IMessageFilter* filter = currentThread.filter.Get();
        const DWORD r = filter ? MsgWaitForMultipleObjectsEx(2, handles, INFINITE, QS_ALLINPUT,
                                                             MWMO_NEWMESSAGES)
                               : MsgWaitForMultipleObjectsEx(2, handles, INFINITE, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0) return S_OK;
        if (r == WAIT_OBJECT_0 + 1) {
            mine.ServeIncoming();
            continue;
        }
        if (r != WAIT_OBJECT_0 + 2 || filter == nullptr) continue;
        MSG msg;
        // Wake-up messages of incoming calls queued before the wait began
        // are served through the event.
        while (PeekMessage(&msg, HWND(), kObjectCallMessage, kObjectCallMessage, PM_REMOVE)) {
        }
        mine.ServeIncoming();
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE)) continue;
        const DWORD pendingType = chains.serving != 0 ? PENDINGTYPE_NESTED : PENDINGTYPE_TOPLEVEL;
        const DWORD answer = filter->MessagePending(callee, GetTickCount() - start, pendingType);
        if (answer == PENDINGMSG_CANCELCALL) {
            int expected = CallRecord::Pending;
            if (call->state.compare_exchange_strong(expected, CallRecord::Abandoned)) {
                return RPC_E_CALL_CANCELED;
            }
        }
        // The message stays for the thread's own loop; the wait ends for it
        // no more, only for the next message that arrives.
    }
}

// Waits until the tick clock reaches `due`, serving calls made to the
// thread meanwhile.
void WaitBeforeRetry(ULONGLONG due, Apartment* mine) {
    TickClockWakeup wakeup;
    while (true) {
        const ULONGLONG now = GetTickCount64();
        if (now >= due) return;
        const DWORD remaining = static_cast<DWORD>(std::min<ULONGLONG>(due - now, INFINITE - 1));
        if (mine == nullptr) {
            WaitForSingleObject(wakeup.Event(), remaining);
            continue;
        }
        const HANDLE handles[2] = {wakeup.Event(), mine->IncomingEvent()};
        if (MsgWaitForMultipleObjectsEx(2, handles, remaining, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0 + 1) {
            mine->ServeIncoming();
        }
    }
}

}  // namespace

HRESULT CallInApartment(const std::shared_ptr<Apartment>& home,
                        const std::function<HRESULT()>& work) {
    if (!home || !home->SingleThreaded() || home->Thread() == GetCurrentThreadId()) return work();
    return PostAndAwait(home->Thread(), [&] { return std::make_shared<CallRecord>(work); },
                        [&](const std::shared_ptr<CallRecord>& call) { return home->Post(call); });
}

HRESULT PostAndAwait(DWORD callee, const std::function<std::shared_ptr<CallRecord>()>& make,
                     const std::function<bool(const std::shared_ptr<CallRecord>&)>& post) {
    const std::uint64_t chain = chains.serving != 0 ? chains.serving : ++lastChain;
    const std::shared_ptr<Apartment> joined = currentThread.joins > 0 ? currentThread.apartment : nullptr;
    Apartment* mine = joined && joined->SingleThreaded() ? joined.get() : nullptr;
    if (mine) mine->BeginOutgoingWait();
    chains.waiting.push_back(chain);
    // Messages sent to this thread are served while it waits; one whose
    // handler throws ends the wait, and the bookkeeping is undone all the same.
    struct EndWait {
        Apartment* mine;
        ~EndWait() {
            chains.waiting.pop_back();
            if (mine) mine->EndOutgoingWait();
        }
    } endWait{mine};
    const DWORD start = GetTickCount();
    HRESULT hr;
    while (true) {
        const std::shared_ptr<CallRecord> call = make();
        call->chain = chain;
        if (!post(call)) {
            hr = RPC_E_DISCONNECTED;
            break;
        }
        if (mine) {
            hr = AwaitOnBoundThread(call, *mine, callee, start);
            if (FAILED(hr)) break;
        } else {
            WaitForSingleObject(call->done, INFINITE);
        }
        if (call->verdict == SERVERCALL_ISHANDLED) {
            if (call->errorInfo) SetErrorInfo(0, static_cast<IErrorInfo*>(call->errorInfo));
            hr = call->result;
            break;
        }
        // Turned away by the callee's filter: the caller's filter says
        // whether to give up (-1), retry at once (below 100) or after that
        // many milliseconds. Without a filter the call is rejected.
        const ULONGLONG turnedAway = GetTickCount64();
        IMessageFilter* filter = mine ? currentThread.filter.Get() : nullptr;
        const DWORD answer = filter ? filter->RetryRejectedCall(callee, GetTickCount() - start,
                                                                call->verdict)
                                    : static_cast<DWORD>(-1);
        if (answer == static_cast<DWORD>(-1)) {
            hr = RPC_E_CALL_REJECTED;
            break;
        }
        if (answer >= 100) WaitBeforeRetry(turnedAway + answer, mine);
    }
    return hr;
}

}  // namespace detail

IMessageFilter* CurrentMessageFilter() { return currentThread.filter.Get(); }

HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
    if (previous) *previous = nullptr;
    if (currentThread.joins == 0 || currentThread.kind != ApartmentKind::SingleThreaded) {
        return CO_E_NOT_SUPPORTED;
    }
    if (previous) {
        *previous = currentThread.filter.Detach();
    }
    currentThread.filter = filter;
    return S_OK;
}

BOOL DispatchObjectCall(const MSG& msg) {
    if (msg.message != kObjectCallMessage) return FALSE;
    if (currentThread.apartment) currentThread.apartment->ServeIncoming();
    return TRUE;
}

HRESULT CoInitializeEx(void* reserved, DWORD flags) {
    if (reserved != nullptr) return E_INVALIDARG;
    const ApartmentKind wanted = (flags & COINIT_APARTMENTTHREADED) ? ApartmentKind::SingleThreaded
                                                                     : ApartmentKind::MultiThreaded;
    if (currentThread.joins > 0) {
        if (currentThread.kind != wanted) return RPC_E_CHANGED_MODE;
        ++currentThread.joins;
        return S_FALSE;
    }
    currentThread.kind = wanted;
    currentThread.joins = 1;
    if (wanted == ApartmentKind::MultiThreaded) {
        ++multiThreadedMembers;
        currentThread.apartment = detail::MultiThreadedApartment();
    } else {
        currentThread.apartment = std::make_shared<detail::Apartment>(true, GetCurrentThreadId());
    }
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (currentThread.joins == 0) return;
    if (--currentThread.joins > 0) return;
    const ApartmentKind leaving = currentThread.kind;
    currentThread.kind = ApartmentKind::None;
    currentThread.filter.Reset();
    if (leaving == ApartmentKind::SingleThreaded) {
        currentThread.apartment->ServeIncoming();
        currentThread.apartment->End();
        detail::RevokeClassObjectsOfApartment(false);
    } else if (--multiThreadedMembers == 0) {
        detail::RevokeClassObjectsOfApartment(true);
    }
    currentThread.apartment.reset();
}

ApartmentKind CurrentApartment() {
    if (currentThread.joins > 0) return currentThread.kind;
    return multiThreadedMembers.load() > 0 ? ApartmentKind::MultiThreaded : ApartmentKind::None;
}

}  // namespace pennaro
