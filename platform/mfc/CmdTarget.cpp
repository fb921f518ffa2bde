#include "platform/mfc/CmdTarget.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"

namespace pennaro {
namespace {

// The cursor shown while wait cursors are up.
int& WaitCount() {
    thread_local int count = 0;
    return count;
}

HCURSOR& CursorBeforeWait() {
    thread_local HCURSOR cursor;
    return cursor;
}

// A menu item's state flags, kept when its text changes.
UINT KeptState(CMenu* menu, UINT index) {
    const UINT state = menu->GetMenuState(index, MF_BYPOSITION);
    return state == 0xFFFFFFFFu ? 0 : state & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_MENUBARBREAK | MF_MENUBREAK);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
        if (e->pRegisteredMessage) {
            if (*e->pRegisteredMessage != 0 && *e->pRegisteredMessage == message) return e;
            continue;
        }
        if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && e->nLastID == 0 && message != WM_COMMAND &&
            message != WM_NOTIFY)
            return e;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    UINT message = WM_COMMAND;
    UINT entryCode = 0xFFFFFFFFu;
    if (code != CN_UPDATE_COMMAND_UI) {
        message = HIWORD(static_cast<DWORD>(code));
        entryCode = LOWORD(static_cast<DWORD>(code));
        if (message == 0) message = WM_COMMAND;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->pRegisteredMessage || e->nMessage != message || e->nCode != entryCode) continue;
            if (id < e->nID || id > e->nLastID) continue;
            if (handlerInfo) {
                handlerInfo->pTarget = this;
                handlerInfo->pfn = e->pfn;
                return TRUE;
            }
            AfxCall call;
            call.message = message;
            call.id = id;
            call.extra = extra;
            return e->pfn(this, call) != 0;
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (WaitCount()++ == 0) CursorBeforeWait() = SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
    if (WaitCount() > 0 && --WaitCount() == 0) SetCursor(CursorBeforeWait());
}

void CCmdTarget::RestoreWaitCursor() {
    if (WaitCount() > 0) SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
}

CWaitCursor::CWaitCursor() { CCmdTarget().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { CCmdTarget().EndWaitCursor(); }
void CWaitCursor::Restore() { CCmdTarget().RestoreWaitCursor(); }
int AfxWaitCursorCount() { return WaitCount(); }

void CCmdUI::Enable(BOOL on) {
    if (m_pMenu) {
        if (m_pSubMenu) return;  // a popup is not enabled through its first item
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control losing the focus hands it on first.
        if (!on && ::pennaro::GetFocus() == AfxSafeHwnd(m_pOther)) {
            if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(on);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on) {
    if (m_pMenu && !m_pSubMenu) {
        if (on) m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
        return;
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const char* text) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | KeptState(m_pMenu, m_nIndex), m_nID, text);
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        if (current != CString(text)) m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        if (!target->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
    }
    return handled;
}

}  // namespace pennaro
