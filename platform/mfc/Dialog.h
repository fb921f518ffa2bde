#pragma once
// Dialogs as objects: modal (DoModal, by template name "%d+%d*%d" or id;
// -1 when the template is missing) or modeless (Create, a child or a popup
// as the template says). The object takes the dialog's window from its
// first message; OnInitDialog exchanges the data into the controls, OK
// takes it back out and validates it (UpdateData) before the dialog ends.
#include "platform/mfc/Wnd.h"
#include "platform/resources/Resources.h"

namespace pennaro {

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    CDialog(const char* templateName, CWnd* parent = nullptr);
    CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(const char* templateName, CWnd* parent = nullptr);
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Modeless, from a template the framework holds in memory.
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    // The data into the controls (UpdateData(FALSE)); TRUE lets the dialog
    // manager give the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK); a refused exchange keeps the
    // dialog open.
    virtual void OnOK();
    virtual void OnCancel();
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The template: a name, or an id (as "#id").
    ResourceName m_lpszTemplateName{0};
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    // Whether the dialog is running modally now.
    BOOL m_bModal = FALSE;

protected:
    // The procedure the dialog manager calls first: WM_INITDIALOG goes to
    // OnInitDialog.
    DLGPROC DialogProcedure();
    afx_msg void OnOKCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

private:
    CString templateText_;
};

}  // namespace pennaro
