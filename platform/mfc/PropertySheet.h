#pragma once
// Property sheets of the framework over the window manager's: each page is
// a dialog object that hears its activation (OnSetActive, OnKillActive; a
// FALSE keeps the sheet on it), OK and Apply (OnApply, which calls OnOK, for
// every page that was shown, in tab order) and Cancel (OnQueryCancel,
// OnReset). The sheet remembers the page that was active when it closed
// and starts there the next time.
#include <vector>

#include "platform/mfc/Dialog.h"
#include "platform/ui/PropertySheets.h"

namespace pennaro {

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(const char* templateName, UINT captionId = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    void OnOK() override {}
    void OnCancel() override {}
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    // Tells the sheet the page changed (its Apply button follows).
    void SetModified(BOOL changed = TRUE);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    PROPSHEETPAGE m_psp;
    CString m_strCaption;

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bFirstSetActive = TRUE;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetWizardButtons(DWORD flags) { SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags)); }

    // IDOK after OK (or Finish), IDCANCEL after Cancel, -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    BOOL Create(CWnd* parent = nullptr, DWORD style = 0, DWORD exStyle = 0);
    void PostNcDestroy() override {}

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

private:
    friend class CPropertyPage;
    void BuildHeader();
    std::vector<CPropertyPage*> pages_;
    std::vector<PROPSHEETPAGE> headers_;
    std::vector<std::u16string> titles_;
    std::u16string caption_;
    int activeIndex_ = 0;
};

}  // namespace pennaro
