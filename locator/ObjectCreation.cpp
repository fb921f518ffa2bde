#include "locator/ObjectCreation.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/sync/Event.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"

namespace pennaro::locator {
namespace {

constexpr DWORD kCreationContexts =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Shared by the waiting caller and its worker; whichever lets go last frees it.
struct CreationRequest {
    explicit CreationRequest(const CLSID& id) : clsid(id), doneEvent(CreateEvent(FALSE, FALSE)) {}
    ~CreationRequest() {
        if (stream) stream->Release();
        if (doneEvent) CloseHandle(doneEvent);
    }
    CreationRequest(const CreationRequest&) = delete;
    CreationRequest& operator=(const CreationRequest&) = delete;

    const CLSID clsid;
    const HANDLE doneEvent;
    std::mutex mutex;
    HRESULT result = S_OK;      // the worker's failure, under `mutex`
    IStream* stream = nullptr;  // the marshalled object, under `mutex`
    bool finished = false;      // under `mutex`
    bool callerGone = false;    // under `mutex`
};

class ModuleLockHold {
  public:
    ModuleLockHold() { detail::LockActiveModule(); }
    ~ModuleLockHold() { detail::UnlockActiveModule(); }
    ModuleLockHold(const ModuleLockHold&) = delete;
    ModuleLockHold& operator=(const ModuleLockHold&) = delete;
};

DWORD CreateInWorker(const std::shared_ptr<CreationRequest>& request,
                     const std::shared_ptr<ModuleLockHold>&) {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComPtr<IDispatch> made;
    HRESULT hr = SUCCEEDED(joined) ? CoCreateInstance(request->clsid, nullptr, kCreationContexts,
                                                      IID_IDispatch, made.AsOutVoid())
                                   : joined;
    {
        std::lock_guard lock(request->mutex);
        // A caller that gave up never takes the object: let it go here, so
        // the server it lives in is not kept alive by nobody.
        if (SUCCEEDED(hr) && !request->callerGone)
            hr = CoMarshalInterThreadInterfaceInStream(IID_IDispatch, made.Get(), &request->stream);
        if (FAILED(hr)) request->result = hr;
        request->finished = true;
    }
    made.Reset();
    if (SUCCEEDED(joined)) CoUninitialize();
    SetEvent(request->doneEvent);
    return 0;
}

// Waits for the worker until the tick clock passes `due`.
bool WaitForWorker(const CreationRequest& request, ULONGLONG due) {
    TickClockWakeup clockMoved;
    const HANDLE events[2] = {request.doneEvent, clockMoved.Event()};
    while (true) {
        const ULONGLONG now = GetTickCount64();
        if (now >= due) return false;
        const DWORD remaining = static_cast<DWORD>(std::min<ULONGLONG>(due - now, INFINITE - 1));
        const DWORD waited = WaitForMultipleObjects(2, events, FALSE, remaining);
        if (waited == WAIT_OBJECT_0) return true;
        if (waited == WAIT_FAILED) return false;
    }
}

}  // namespace

HRESULT CreateObjectWithTimeOut(const std::u16string& progId, IDispatch** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (FAILED(hr)) return hr;

    std::shared_ptr<CreationRequest> request;
    try {
        request = std::make_shared<CreationRequest>(clsid);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!request->doneEvent) return E_FAIL;
    const ULONGLONG due = GetTickCount64() + kCreationTimeOutMs;
    auto moduleLock = std::make_shared<ModuleLockHold>();
    const HANDLE worker =
        CreateThread([request, moduleLock] { return CreateInWorker(request, moduleLock); });
    moduleLock.reset();
    if (!worker) return E_FAIL;
    CloseHandle(worker);

    WaitForWorker(*request, due);
    IStream* stream = nullptr;
    {
        std::lock_guard lock(request->mutex);
        if (!request->finished) {
            request->callerGone = true;
            return FAILED(request->result) ? request->result : CO_E_SERVER_EXEC_FAILURE;
        }
        if (FAILED(request->result)) return request->result;
        stream = std::exchange(request->stream, nullptr);
    }
    if (stream == nullptr) return E_FAIL;
    return CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(object));
}

}  // namespace pennaro::locator
