#include "platform/mfc/CommonDialogClasses.h"

#include "platform/mfc/AppCore.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog) {
    m_pParentWnd = parent;
    // "Text (*.txt)|*.txt|All (*.*)|*.*||": the bars part the pairs.
    if (filter) {
        filter_ = CString(filter).Wide();
        for (char16_t& c : filter_)
            if (c == u'|') c = u'\0';
        filter_ += u'\0';
    }
    file_ = fileName ? CString(fileName).Wide() : std::u16string();
    file_.resize(1024, u'\0');
    if (defaultExtension) defaultExtension_ = CString(defaultExtension).Wide();
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = file_.data();
    m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
    m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
    m_ofn.lpfnHook = [this](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
        if (message == WM_INITDIALOG) {
            if (!m_hWnd) SubclassWindow(dialog);
            return OnInitDialog();
        }
        if (message != WM_NOTIFY) return 0;
        const auto* notify = reinterpret_cast<const OFNOTIFY*>(lParam);
        switch (notify->hdr.code) {
            case CDN_INITDONE: OnInitDone(); return 0;
            case CDN_TYPECHANGE: OnTypeChange(); return 0;
            case CDN_FILEOK: {
                const BOOL keep = OnFileNameOK();
                SetWindowLongPtr(dialog, DWLP_MSGRESULT, keep);
                return keep;
            }
            default: return 0;
        }
    };
}

void CFileDialog::SetDefExt(const char* extension) {
    defaultExtension_ = extension ? CString(extension).Wide() : std::u16string();
    m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
}

INT_PTR CFileDialog::DoModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner();
    m_ofn.hwndOwner = AfxSafeHwnd(parent);
    if (m_ofn.lpstrTitle == nullptr && !titleText_.IsEmpty()) {
        title_ = titleText_.Wide();
        m_ofn.lpstrTitle = title_.c_str();
    }
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    if (m_hWnd) Detach();
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    return path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
    m_pParentWnd = parent;
    m_pd.Flags = flags | (printSetupOnly ? 0x00000040 /* PD_PRINTSETUP */ : 0);
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

INT_PTR CPrintDialog::DoModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner();
    m_pd.hwndOwner = AfxSafeHwnd(parent);
    return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL found = PrintDlg(&m_pd);
    m_pd.Flags &= ~PD_RETURNDEFAULT;
    return found;
}

HDC CPrintDialog::CreatePrinterDC() {
    m_pd.Flags |= PD_RETURNDC | PD_RETURNDEFAULT;
    PrintDlg(&m_pd);
    m_pd.Flags &= ~(PD_RETURNDC | PD_RETURNDEFAULT);
    return m_pd.hDC;
}

CFontDialog::CFontDialog(const LOGFONTA* initial, DWORD flags, CWnd* parent) : m_lf{} {
    m_pParentWnd = parent;
    if (initial) {
        m_lf = WidenLogFont(*initial);
        flags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.Flags = flags;
    m_cf.lpLogFont = &m_lf;
}

INT_PTR CFontDialog::DoModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : CWnd::GetSafeOwner();
    m_cf.hwndOwner = AfxSafeHwnd(parent);
    m_cf.lpLogFont = &m_lf;
    return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LOGFONTA* font) const {
    if (font) *font = NarrowLogFont(m_lf);
}

CString CFontDialog::GetFaceName() const { return CString(m_lf.lfFaceName); }

}  // namespace pennaro
