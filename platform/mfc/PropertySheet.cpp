#include "platform/mfc/PropertySheet.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

void FillPage(CPropertyPage& page, UINT captionId) {
    page.m_psp.hInstance = AfxGetResourceHandle();
    page.m_psp.pszTemplate = page.m_lpszTemplateName;
    if (captionId) {
        page.m_strCaption.LoadString(captionId);
        page.m_psp.dwFlags |= PSP_USETITLE;
    }
}

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) { FillPage(*this, captionId); }

CPropertyPage::CPropertyPage(const char* templateName, UINT captionId) : CDialog(templateName) {
    FillPage(*this, captionId);
}

BOOL CPropertyPage::OnSetActive() {
    // The first showing had its data put in by OnInitDialog.
    if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
    else UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL changed) {
    const HWND sheet = ::pennaro::GetParent(m_hWnd);
    if (sheet) ::pennaro::SendMessage(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, m_hWnd.Value(), 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT answer = 0;
    switch (header->code) {
        case PSN_SETACTIVE:
            answer = OnSetActive() ? 0 : -1;
            if (answer == 0 && m_pSheet) m_pSheet->activeIndex_ = m_pSheet->GetPageIndex(this);
            break;
        case PSN_KILLACTIVE: answer = OnKillActive() ? FALSE : TRUE; break;
        case PSN_APPLY: answer = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
        case PSN_RESET: OnReset(); break;
        case PSN_QUERYCANCEL: answer = OnQueryCancel() ? FALSE : TRUE; break;
        case PSN_WIZBACK: answer = OnWizardBack(); break;
        case PSN_WIZNEXT: answer = OnWizardNext(); break;
        case PSN_WIZFINISH: answer = OnWizardFinish() ? FALSE : TRUE; break;
        default: return CDialog::OnNotify(wParam, lParam, result);
    }
    SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, answer);
    if (result) *result = answer;
    return TRUE;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParentWnd(parent), activeIndex_(static_cast<int>(selectPage)) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), activeIndex_(static_cast<int>(selectPage)) {
    m_strCaption.LoadString(captionId);
}

CPropertySheet::~CPropertySheet() {
    for (CPropertyPage* page : pages_) page->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_pSheet = this;
    pages_.push_back(page);
}

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    pages_[static_cast<std::size_t>(index)]->m_pSheet = nullptr;
    pages_.erase(pages_.begin() + index);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

int CPropertySheet::GetActiveIndex() const {
    if (m_hWnd) {
        const HWND current{static_cast<std::uint64_t>(SendMessage(PSM_GETCURRENTPAGEHWND))};
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i]->GetSafeHwnd() == current && current) return static_cast<int>(i);
    }
    return activeIndex_;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        activeIndex_ = index;
        return TRUE;
    }
    return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)) ? TRUE : FALSE;
}

void CPropertySheet::BuildHeader() {
    headers_.clear();
    for (CPropertyPage* page : pages_) {
        page->m_bFirstSetActive = TRUE;
        PROPSHEETPAGE psp = page->m_psp;
        psp.pfnDlgProc = [page](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message != WM_INITDIALOG) return FALSE;
            // The page's object takes its window as it is made.
            if (!page->GetSafeHwnd()) page->SubclassWindow(window);
            return page->OnInitDialog();
        };
        if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = nullptr;
        headers_.push_back(psp);
    }
    titles_.clear();
    for (CPropertyPage* page : pages_) titles_.push_back(page->m_strCaption.Wide());
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->m_psp.dwFlags & PSP_USETITLE) headers_[i].pszTitle = titles_[i].c_str();
    caption_ = m_strCaption.Wide();
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = caption_.c_str();
    m_psh.nPages = static_cast<UINT>(headers_.size());
    m_psh.ppsp = headers_.data();
    m_psh.nStartPage = static_cast<UINT>(std::clamp(activeIndex_, 0, std::max(GetPageCount() - 1, 0)));
}

INT_PTR CPropertySheet::DoModal() {
    BuildHeader();
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner();
    m_psh.hwndParent = AfxSafeHwnd(parent);
    m_psh.dwFlags &= ~PSH_MODELESS;
    HookNextCreation();
    const INT_PTR shown = PropertySheet(&m_psh);
    const INT_PTR result = shown > 0 ? IDOK : shown == 0 ? IDCANCEL : -1;
    if (m_hWnd) Detach();
    for (CPropertyPage* page : pages_)
        if (page->GetSafeHwnd()) page->Detach();
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
    BuildHeader();
    m_psh.hwndParent = AfxSafeHwnd(parent ? parent : m_pParentWnd);
    m_psh.dwFlags |= PSH_MODELESS;
    HookNextCreation();
    return PropertySheet(&m_psh) != 0;
}

}  // namespace pennaro
