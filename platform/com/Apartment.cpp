#include <atomic>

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

namespace detail {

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
    {
        std::lock_guard lock(mutex_);
        if (!alive_) return false;
        queue_.push_back(call);
    }
    SetEvent(incoming_);
    // Wakes a thread waiting in its message loop; the event wakes one
    // waiting for an outgoing call.
    PostThreadMessage(thread_, kObjectCallMessage, 0, 0);
    return true;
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
            verdict = filter->HandleInComingCall(CALLTYPE_TOPLEVEL, call->callerThread,
                                                 GetTickCount(), nullptr);
        }
        if (verdict == SERVERCALL_REJECTED) {
            result = RPC_E_CALL_REJECTED;
        } else if (verdict == SERVERCALL_RETRYLATER) {
            result = RPC_E_SERVERCALL_RETRYLATER;
        } else {
            result = call->work();
            if (FAILED(result)) {
                IErrorInfo* info = nullptr;
                if (GetErrorInfo(0, &info) == S_OK) call->errorInfo = info;
            }
        }
        call->result = result;
        call->state = CallRecord::Done;
        SetEvent(call->done);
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

HRESULT CallInApartment(const std::shared_ptr<Apartment>& home,
                        const std::function<HRESULT()>& work) {
    if (!home || !home->SingleThreaded() || home->Thread() == GetCurrentThreadId()) return work();
    auto call = std::make_shared<CallRecord>(work);
    if (!home->Post(call)) return RPC_E_DISCONNECTED;
    const std::shared_ptr<Apartment> mine = currentThread.joins > 0 ? currentThread.apartment : nullptr;
    auto finish = [&call] {
        if (call->errorInfo) SetErrorInfo(0, static_cast<IErrorInfo*>(call->errorInfo));
        return call->result;
    };
    if (!mine || !mine->SingleThreaded()) {
        WaitForSingleObject(call->done, INFINITE);
        return finish();
    }
    // A thread bound to its apartment keeps serving calls made to it while
    // it waits, and tells its message filter what else arrives.
    const DWORD start = GetTickCount();
    bool lookAtMessages = true;
    while (true) {
        const HANDLE handles[2] = {call->done, mine->IncomingEvent()};
        IMessageFilter* filter = currentThread.filter.Get();
        DWORD r;
        if (filter && lookAtMessages) {
            r = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_ALLINPUT);
        } else {
            r = WaitForMultipleObjects(2, handles, FALSE, filter ? 50 : INFINITE);
            lookAtMessages = true;
        }
        if (r == WAIT_OBJECT_0) return finish();
        if (r == WAIT_OBJECT_0 + 1) {
            mine->ServeIncoming();
            continue;
        }
        if (r != WAIT_OBJECT_0 + 2) continue;
        MSG msg;
        // Wake-up messages of incoming calls are served through the event.
        while (PeekMessage(&msg, HWND(), kObjectCallMessage, kObjectCallMessage, PM_REMOVE)) {
        }
        mine->ServeIncoming();
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE)) continue;
        const DWORD answer = filter->MessagePending(home->Thread(), GetTickCount() - start,
                                                    PENDINGTYPE_TOPLEVEL);
        if (answer == PENDINGMSG_CANCELCALL) {
            int expected = CallRecord::Pending;
            if (call->state.compare_exchange_strong(expected, CallRecord::Abandoned)) {
                return RPC_E_CALL_CANCELED;
            }
        }
        // The message stays for the thread's own loop; look again later.
        lookAtMessages = false;
    }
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
