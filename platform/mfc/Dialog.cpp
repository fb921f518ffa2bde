#include "platform/mfc/Dialog.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(const char* templateName, CWnd* parent)
    : m_lpszTemplateName(CString(templateName).Wide()), m_pParentWnd(parent) {}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(static_cast<int>(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (m_hWnd && ::pennaro::IsWindow(m_hWnd)) DestroyWindow();
}

DLGPROC CDialog::DialogProcedure() {
    return [this](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG) return FALSE;
        return OnInitDialog();
    };
}

INT_PTR CDialog::DoModal() {
    const HINSTANCE module = AfxGetResourceHandle();
    if (!FindDialogTemplate(module, m_lpszTemplateName)) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner();
    m_bModal = TRUE;
    HookNextCreation();
    const INT_PTR result = DialogBoxParam(module, m_lpszTemplateName, AfxSafeHwnd(parent), DialogProcedure(), 0);
    m_bModal = FALSE;
    if (m_hWnd) Detach();  // the dialog manager destroyed the window
    return result;
}

BOOL CDialog::Create(const char* templateName, CWnd* parent) {
    m_lpszTemplateName = ResourceName(CString(templateName).Wide());
    m_pParentWnd = parent;
    HookNextCreation();
    return CreateDialogParam(AfxGetResourceHandle(), m_lpszTemplateName, AfxSafeHwnd(parent), DialogProcedure(), 0)
               ? TRUE
               : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = ResourceName(static_cast<int>(templateId));
    m_pParentWnd = parent;
    HookNextCreation();
    return CreateDialogParam(AfxGetResourceHandle(), m_lpszTemplateName, AfxSafeHwnd(parent), DialogProcedure(), 0)
               ? TRUE
               : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent) {
    m_pParentWnd = parent;
    HookNextCreation();
    return CreateDialogIndirectParam(AfxGetResourceHandle(), dialogTemplate, AfxSafeHwnd(parent), DialogProcedure(), 0)
               ? TRUE
               : FALSE;
}

void CDialog::EndDialog(int result) { ::pennaro::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) SendMessage(WM_NEXTDLGCTL, static_cast<WPARAM>(AfxSafeHwnd(control).Value()), TRUE);
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // The dialog keys (Tab, arrows, Enter, Esc, mnemonics) of a modeless dialog.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd &&
        (msg->hwnd == m_hWnd || ::pennaro::IsChild(m_hWnd, msg->hwnd)))
        return IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

}  // namespace pennaro
