/*
 * Keeps one error object per thread, so that a failing call can leave details for its caller
 * beyond the HRESULT. ReportErrorInfo creates an object, fills it through ICreateErrorInfo and
 * stores its IErrorInfo side with SetErrorInfo; GetErrorInfo later takes it out. The object itself
 * can be shared between threads: its count is atomic and its fields are guarded by a mutex.
 */
#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <mutex>

#include "platform/com/ComPtr.h"

namespace pennaro {

namespace {

class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Both bases derive from IUnknown, so IUnknown is answered through one fixed base;
        // comparing identities relies on getting the same pointer each time.
        if (iid == IID_IUnknown || iid == IID_IErrorInfo) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (iid == IID_ICreateErrorInfo) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* text) override { return Get(source_, text); }
    HRESULT GetDescription(BSTR* text) override { return Get(description_, text); }
    HRESULT GetHelpFile(BSTR* text) override { return Get(helpFile_, text); }
    HRESULT GetHelpContext(DWORD* context) override {
        if (context == nullptr) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *context = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        std::lock_guard lock(mutex_);
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return Set(source_, text); }
    HRESULT SetDescription(LPOLESTR text) override { return Set(description_, text); }
    HRESULT SetHelpFile(LPOLESTR text) override { return Set(helpFile_, text); }
    HRESULT SetHelpContext(DWORD context) override {
        std::lock_guard lock(mutex_);
        helpContext_ = context;
        return S_OK;
    }

private:
    // Private, so that the object can only be destroyed through Release.
    ~ErrorObject() = default;

    HRESULT Get(const Bstr& field, BSTR* text) {
        if (text == nullptr) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *text = field.Copy();
        // A null copy is an error only if the field holds text; a field that was not set gives
        // null and S_OK.
        if (*text == nullptr && !field.IsNull()) return E_OUTOFMEMORY;
        return S_OK;
    }
    HRESULT Set(Bstr& field, LPOLESTR text) {
        // Copied before the lock is taken, so a failed allocation leaves the old text in place.
        Bstr copy(text);
        if (text != nullptr && copy.IsNull()) return E_OUTOFMEMORY;
        std::lock_guard lock(mutex_);
        field = std::move(copy);
        return S_OK;
    }

    // Starts at 1, the reference that CreateErrorInfo hands to its caller.
    std::atomic<ULONG> references_{1};
    std::mutex mutex_;
    GUID guid_;
    Bstr source_;
    Bstr description_;
    Bstr helpFile_;
    DWORD helpContext_ = 0;
};

thread_local ComPtr<IErrorInfo> threadErrorInfo;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** result) {
    if (result == nullptr) return E_INVALIDARG;
    *result = new (std::nothrow) ErrorObject;
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info) {
    if (reserved != 0) return E_INVALIDARG;
    // Takes a new reference and releases the object stored before; null just clears the slot.
    threadErrorInfo = info;
    return S_OK;
}

HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info) {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    *info = threadErrorInfo.Detach();
    return *info ? S_OK : S_FALSE;
}

// Returns `hr` whatever happens, so a method can report and return in one statement. If no object
// can be created, the thread's earlier one stays.
HRESULT ReportErrorInfo(HRESULT hr, const OLECHAR* description, const OLECHAR* source,
                        REFGUID guid) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(&create))) return hr;
    create->SetGUID(guid);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    ComPtr<IErrorInfo> info;
    // The count goes from 1 to 2 with `info` and to 3 with the thread's slot; when both locals go,
    // the slot's reference remains.
    if (SUCCEEDED(create.As(&info))) SetErrorInfo(0, info.Get());
    return hr;
}

}  // namespace pennaro
