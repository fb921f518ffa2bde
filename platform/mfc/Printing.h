#pragma once
// Printing a view: the progress dialog shown while a job runs, the
// process-wide user-abort flag its Cancel sets, and the abort procedure
// that serves the queue between pages and ends the job once the flag is
// set. The print loop itself is CView::OnFilePrint (Printing.cpp).
#include "platform/mfc/Dialog.h"

namespace pennaro {

// The user asked to stop the job being printed.
void AfxSetPrintUserAbort(BOOL abort);
BOOL AfxGetPrintUserAbort();
// The abort procedure the print loop installs: serves the calling thread's
// queue (the progress dialog's Cancel among it) and answers FALSE once the
// user-abort flag is set, TRUE otherwise.
BOOL AfxPrintAbortProc(HDC dc, int code);

// The framework's progress dialog: the document, the printer, its port and
// the page being printed, with Cancel. A program may make its own from a
// template of its own with these control ids (and Cancel setting the flag).
inline constexpr int AFX_IDC_PRINT_DOCNAME = 201;
inline constexpr int AFX_IDC_PRINT_PRINTERNAME = 202;
inline constexpr int AFX_IDC_PRINT_PORTNAME = 203;
inline constexpr int AFX_IDC_PRINT_PAGENUM = 204;

class CPrintingDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintingDialog)
public:
    // Made at once, modeless, over `parent` (the user-abort flag cleared).
    explicit CPrintingDialog(CWnd* parent);
    ~CPrintingDialog() override;
    BOOL OnInitDialog() override;
    // Sets the user-abort flag and closes.
    void OnCancel() override;
};

}  // namespace pennaro
