#pragma once
// The common dialogs as objects: the file dialog (with the framework's
// "description|patterns|...||" filter), print and font.
#include <string>

#include "platform/mfc/Dialog.h"
#include "platform/ui/CommonDialogs.h"

namespace pennaro {

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    // The dialog's own OK and Cancel do the work (and end it).
    void OnOK() override { Default(); }
    void OnCancel() override { Default(); }
    CString GetPathName() const;
    CString GetFileName() const;  // without its folder
    CString GetFileExt() const;   // without the dot
    CString GetFileTitle() const;  // without its folder and extension
    // The file type changed (m_ofn.nFilterIndex says to which).
    virtual void OnTypeChange() {}
    virtual void OnInitDone() {}
    // FALSE accepts the name; TRUE keeps the dialog up.
    virtual BOOL OnFileNameOK() { return FALSE; }
    // The default extension, changed while the dialog runs (OnTypeChange).
    void SetDefExt(const char* extension);

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;

private:
    std::u16string filter_, file_, defaultExtension_, title_;
    CString titleText_;
};

class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_NOSELECTION, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL GetDefaults();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    HDC CreatePrinterDC();
    int GetCopies() const { return m_pd.nCopies; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    CString GetDeviceName() const { return CString(m_pd.printerName.c_str()); }

    PRINTDLG m_pd;
};

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONTA* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONTA* font) const;
    CString GetFaceName() const;
    int GetSize() const { return m_cf.iPointSize; }
    BOOL IsBold() const { return m_lf.lfWeight >= 700; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }

    CHOOSEFONT m_cf;
    LOGFONTW m_lf;
};

}  // namespace pennaro
