#include "platform/mfc/Ole.h"

#include <atomic>

#include "platform/com/Activation.h"
#include "platform/com/SimpleComObject.h"
#include "platform/mfc/AppCore.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/MessageBox.h"

namespace pennaro {
namespace {

std::atomic<long> lockCount{0};
std::atomic<bool> userControl{true};

COleMessageFilter*& ThreadFilter() {
    thread_local COleMessageFilter* filter = nullptr;
    return filter;
}

// The object layer's view of a framework filter.
class FilterBridge final : public SimpleComObject<IMessageFilter> {
public:
    explicit FilterBridge(COleMessageFilter& owner) : owner_(owner) {}

    DWORD HandleInComingCall(DWORD callType, HTASK, DWORD, INTERFACEINFO*) override {
        const bool topLevel = callType == CALLTYPE_TOPLEVEL || callType == CALLTYPE_TOPLEVEL_CALLPENDING;
        return owner_.m_nBusyCount > 0 && topLevel ? owner_.m_nBusyReply : SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK callee, DWORD elapsed, DWORD rejectType) override {
        if (rejectType == SERVERCALL_REJECTED) return static_cast<DWORD>(-1);
        if (owner_.m_bEnableBusy && elapsed >= owner_.m_nTimeout && owner_.OnBusyDialog(callee) == -1)
            return static_cast<DWORD>(-1);
        return owner_.m_nRetryReply;
    }
    DWORD MessagePending(HTASK callee, DWORD elapsed, DWORD) override {
        if (owner_.m_bEnableNotResponding && elapsed >= owner_.m_nTimeout &&
            owner_.OnNotRespondingDialog(callee) == -1)
            return PENDINGMSG_CANCELCALL;
        MSG msg;
        if (PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE | PM_NOYIELD)) owner_.OnMessagePending(&msg);
        return PENDINGMSG_WAITNOPROCESS;
    }

private:
    COleMessageFilter& owner_;
};

}  // namespace

IMPLEMENT_DYNAMIC(COleMessageFilter, CCmdTarget)

COleMessageFilter::COleMessageFilter() : filter_(new FilterBridge(*this)) {}

COleMessageFilter::~COleMessageFilter() {
    Revoke();
    if (ThreadFilter() == this) ThreadFilter() = nullptr;
    filter_->Release();
}

BOOL COleMessageFilter::Register() {
    if (m_bRegistered) return TRUE;
    if (FAILED(CoRegisterMessageFilter(filter_, &previous_))) return FALSE;
    m_bRegistered = TRUE;
    return TRUE;
}

void COleMessageFilter::Revoke() {
    if (!m_bRegistered) return;
    IMessageFilter* ours = nullptr;
    CoRegisterMessageFilter(previous_, &ours);
    if (ours) ours->Release();
    if (previous_) previous_->Release();
    previous_ = nullptr;
    m_bRegistered = FALSE;
}

BOOL COleMessageFilter::OnMessagePending(const MSG*) {
    // Only painting: the windows stay drawn while the call waits, and no
    // input reaches them half-way through it.
    BOOL dispatched = FALSE;
    MSG paint;
    while (PeekMessage(&paint, HWND{}, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD)) {
        DispatchMessage(&paint);
        dispatched = TRUE;
    }
    return dispatched;
}

int COleMessageFilter::OnNotRespondingDialog(HTASK) {
    CString text;
    text.LoadString(AFX_IDP_SERVER_NOT_RESPONDING);
    return AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDCANCEL ? -1 : 0;
}

int COleMessageFilter::OnBusyDialog(HTASK) {
    CString text;
    text.LoadString(AFX_IDP_SERVER_BUSY);
    return AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDCANCEL ? -1 : 0;
}

COleMessageFilter* AfxOleGetMessageFilter() { return ThreadFilter(); }
void AfxOleSetMessageFilter(COleMessageFilter* filter) { ThreadFilter() = filter; }

BOOL AfxOleInit() {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(joined)) return FALSE;
    if (!ThreadFilter()) {
        auto* filter = new COleMessageFilter;
        if (!filter->Register()) {
            delete filter;
            return FALSE;
        }
        ThreadFilter() = filter;
    }
    return TRUE;
}

void AfxOleLockApp() { ++lockCount; }

void AfxOleUnlockApp() {
    if (lockCount.load() > 0 && --lockCount == 0 && !userControl.load()) {
        // The last object went and no user drives the program: it ends.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
        else PostQuitMessage(0);
    }
}

BOOL AfxOleCanExitApp() { return lockCount.load() == 0; }
void AfxOleSetUserCtrl(BOOL control) { userControl = control != FALSE; }
BOOL AfxOleGetUserCtrl() { return userControl.load(); }

}  // namespace pennaro
