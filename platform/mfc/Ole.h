#pragma once
// The framework's object support: joining a thread-bound apartment
// (AfxOleInit), the message filter of the framework's thread, and the lock
// count that keeps a program serving objects alive.
#include "platform/com/ApartmentCalls.h"
#include "platform/com/ApartmentTypes.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"

namespace pennaro {

// Joins a thread-bound apartment and gives the thread a message filter
// (registered); FALSE when the object layer refuses.
BOOL AfxOleInit();
// The lock count of the program's objects: the last unlock while the user
// is not in control closes the main window (or ends the loop without one).
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();
void AfxOleSetUserCtrl(BOOL userControl);
BOOL AfxOleGetUserCtrl();
// Accepted; there are no controls to host here.
inline void AfxEnableControlContainer() {}

// The message filter of the framework: while the thread waits for an
// outgoing call it dispatches paint messages (OnMessagePending) and, once
// the call has taken longer than the message-pending delay, asks
// OnNotRespondingDialog; a call the callee turned away for being busy is
// retried after the retry reply time; while the program is busy
// (BeginBusyState) incoming top-level calls are turned away.
class COleMessageFilter : public CCmdTarget {
    DECLARE_DYNAMIC(COleMessageFilter)
public:
    COleMessageFilter();
    ~COleMessageFilter() override;  // revokes it

    BOOL Register();
    void Revoke();
    void SetRetryReply(DWORD ms = 0) { m_nRetryReply = ms; }
    void SetMessagePendingDelay(DWORD ms = 5000) { m_nTimeout = ms; }
    void EnableBusyDialog(BOOL enable = TRUE) { m_bEnableBusy = enable; }
    void EnableNotRespondingDialog(BOOL enable = TRUE) { m_bEnableNotResponding = enable; }
    void SetBusyReply(DWORD reply) { m_nBusyReply = reply; }
    void BeginBusyState() { ++m_nBusyCount; }
    void EndBusyState() {
        if (m_nBusyCount > 0) --m_nBusyCount;
    }

    // A message that arrived while waiting; TRUE when it was handled.
    virtual BOOL OnMessagePending(const MSG* msg);
    // The callee has not answered for longer than the delay: the user is
    // told (a message box); answers -1 to give the call up, else 0.
    virtual int OnNotRespondingDialog(HTASK callee);
    // The callee stays busy: answers -1 to give up, else 0 to keep retrying.
    virtual int OnBusyDialog(HTASK callee);

    DWORD m_nRetryReply = 10;
    DWORD m_nTimeout = 8000;
    DWORD m_nBusyReply = SERVERCALL_RETRYLATER;
    int m_nBusyCount = 0;
    BOOL m_bEnableBusy = TRUE;
    BOOL m_bEnableNotResponding = TRUE;
    BOOL m_bRegistered = FALSE;
    // The filter as the object layer calls it.
    IMessageFilter* Filter() const { return filter_; }

private:
    IMessageFilter* filter_ = nullptr;
    IMessageFilter* previous_ = nullptr;
};

// The framework's filter of the calling thread (AfxOleInit's or one the
// program made), or null.
COleMessageFilter* AfxOleGetMessageFilter();
void AfxOleSetMessageFilter(COleMessageFilter* filter);

}  // namespace pennaro
