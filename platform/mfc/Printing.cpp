// The print job of a view: the print dialog (or the default printer for
// Print Direct), printing to a file, the progress dialog with its Cancel,
// and the page loop over the view's printing steps.
#include "platform/mfc/Printing.h"

#include <algorithm>
#include <atomic>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Printer.h"

namespace pennaro {
namespace {

std::atomic<bool> userAbort{false};

// The framework's progress dialog, laid out plainly.
constexpr DialogControlTemplate kPrintingControls[] = {
    {u"Static", 0xFFFF, u"Printing", SS_CENTER | WS_CHILD | WS_VISIBLE, 0, 0, 8, 150, 8},
    {u"Static", AFX_IDC_PRINT_DOCNAME, u"", SS_CENTER | SS_NOPREFIX | WS_CHILD | WS_VISIBLE, 0, 0, 18, 150, 8},
    {u"Static", AFX_IDC_PRINT_PRINTERNAME, u"", SS_CENTER | SS_NOPREFIX | WS_CHILD | WS_VISIBLE, 0, 0, 28, 150, 8},
    {u"Static", AFX_IDC_PRINT_PORTNAME, u"", SS_CENTER | SS_NOPREFIX | WS_CHILD | WS_VISIBLE, 0, 0, 38, 150, 8},
    {u"Static", AFX_IDC_PRINT_PAGENUM, u"", SS_CENTER | WS_CHILD | WS_VISIBLE, 0, 0, 50, 150, 8},
    {u"Button", IDCANCEL, u"Cancel", BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 50, 64, 50, 14},
};
constexpr DialogTemplate kPrintingTemplate = {
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0, 0, 0, 150, 84, u"", u"", {}, 9, 400, 0, 1, u"MS UI Gothic",
    kPrintingControls, std::size(kPrintingControls)};

// The job's name as the spooler shows it: at most 31 characters.
std::u16string JobName(CView* view) {
    std::u16string name;
    if (CDocument* document = view->GetDocument()) name = document->GetTitle().Wide();
    else if (CFrameWnd* frame = view->GetParentFrame()) name = frame->GetTitle().Wide();
    if (name.size() > 31) name.resize(31);
    return name;
}

std::u16string Formatted(UINT id, std::u16string_view argument) {
    std::u16string text = AfxFrameworkString(id).Wide();
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos) text.replace(at, 2, argument);
    return text;
}

std::u16string PageText(UINT page) {
    CString text;
    text.Format(AfxFrameworkString(AFX_IDS_PRINTPAGENUM).GetString(), page);
    return text.Wide();
}

}  // namespace

void AfxSetPrintUserAbort(BOOL abort) { userAbort = abort != FALSE; }
BOOL AfxGetPrintUserAbort() { return userAbort ? TRUE : FALSE; }

BOOL AfxPrintAbortProc(HDC, int) {
    MSG msg;
    CWinThread* thread = AfxGetThread();
    while (!userAbort && PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) break;  // left for the outer loop
        if (thread) {
            thread->PumpMessage();
            continue;
        }
        PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE);
        if (!IsDialogMessage(GetActiveWindow(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return userAbort ? FALSE : TRUE;
}

IMPLEMENT_DYNAMIC(CPrintingDialog, CDialog)

CPrintingDialog::CPrintingDialog(CWnd* parent) {
    AfxSetPrintUserAbort(FALSE);
    CreateIndirect(kPrintingTemplate, parent);
}

CPrintingDialog::~CPrintingDialog() = default;

BOOL CPrintingDialog::OnInitDialog() {
    if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName);
    SetDlgItemText(0xFFFF, AfxFrameworkString(AFX_IDS_PRINTING).GetString());
    CenterWindow();
    return CDialog::OnInitDialog();
}

void CPrintingDialog::OnCancel() {
    AfxSetPrintUserAbort(TRUE);
    CDialog::OnCancel();
}

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_NOSELECTION)) {}

CPrintInfo::~CPrintInfo() {
    if (m_pPD->m_pd.hDC) DeleteDC(m_pPD->m_pd.hDC);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CPrintDialog& dialog = *info->m_pPD;
    if (info->m_bPreview || info->m_bDirect) {
        // The default printer, without asking.
        if (!dialog.m_pd.hDC) dialog.CreatePrinterDC();
        return dialog.m_pd.hDC ? TRUE : FALSE;
    }
    dialog.m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog.m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    dialog.m_pd.Flags |= PD_RETURNDC;
    CWinApp* app = AfxGetApp();
    if ((app ? app->DoPrintDialog(&dialog) : dialog.DoModal()) != IDOK) return FALSE;
    return dialog.m_pd.hDC ? TRUE : FALSE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    const MSG* current = AfxGetCurrentMessage();
    info.m_bDirect = current && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT;
    if (info.m_bDirect && !info.m_pPD->CreatePrinterDC()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    if (!OnPreparePrinting(&info)) return;
    const HDC printer = info.m_pPD->m_pd.hDC;
    if (!printer) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }

    std::u16string portText;
    if (info.m_pPD->m_pd.Flags & PD_PRINTTOFILE) {
        CFileDialog save(FALSE, AfxFrameworkString(AFX_IDS_PRINTDEFAULTEXT).GetString(),
                         AfxFrameworkString(AFX_IDS_PRINTDEFAULT).GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         AfxFrameworkString(AFX_IDS_PRINTFILTER).GetString(), this);
        const std::u16string title = AfxFrameworkString(AFX_IDS_PRINTCAPTION).Wide();
        save.m_ofn.lpstrTitle = title.c_str();
        if (save.DoModal() != IDOK) return;
        info.m_strOutputFile = save.GetPathName();
        portText = Formatted(AFX_IDS_PRINTTOFILE, save.GetFileTitle().Wide());
    } else {
        VirtualPrinterSettings settings;
        GetDefaultPrinter(settings);
        portText = Formatted(AFX_IDS_PRINTONPORT, settings.port);
    }
    const std::u16string jobName = JobName(this);
    const std::u16string output = info.m_strOutputFile.Wide();

    CDC dc;
    dc.Attach(printer);
    OnBeginPrinting(&dc, &info);
    SetAbortProc(printer, AfxPrintAbortProc);
    CWnd* mainWindow = AfxGetMainWnd();
    if (mainWindow) mainWindow->EnableWindow(FALSE);
    CPrintingDialog progress(mainWindow ? mainWindow : GetParentFrame());
    progress.SetDlgItemText(AFX_IDC_PRINT_DOCNAME, CString(jobName.c_str()).GetString());
    progress.SetDlgItemText(AFX_IDC_PRINT_PRINTERNAME, info.m_pPD->GetDeviceName().GetString());
    progress.SetDlgItemText(AFX_IDC_PRINT_PORTNAME, CString(portText.c_str()).GetString());
    progress.ShowWindow(SW_SHOW);
    progress.UpdateWindow();

    auto finish = [&] {
        if (mainWindow) mainWindow->EnableWindow(TRUE);
        OnEndPrinting(&dc, &info);
        progress.DestroyWindow();
        dc.Detach();
    };
    DOCINFO document;
    document.lpszDocName = jobName.c_str();
    document.lpszOutput = output.empty() ? nullptr : output.c_str();
    if (StartDoc(printer, &document) <= 0) {
        finish();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }

    // The pages chosen, within the view's range, in the order given.
    const UINT low = info.GetMinPage();
    const UINT high = std::max(low, info.GetMaxPage());
    const UINT from = std::clamp(info.GetFromPage(), low, high);
    const UINT to = std::clamp(info.GetToPage(), low, high);
    const int step = to >= from ? 1 : -1;
    bool failed = false;
    for (info.m_nCurPage = from;; info.m_nCurPage += step) {
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        progress.SetDlgItemText(AFX_IDC_PRINT_PAGENUM, CString(PageText(info.m_nCurPage).c_str()).GetString());
        POINT corners[2] = {{0, 0}, {dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)}};
        DPtoLP(printer, corners, 2);
        info.m_rectDraw = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        if (StartPage(printer) < 0) {
            failed = true;
            break;
        }
        OnPrint(&dc, &info);
        if (EndPage(printer) < 0 || !AfxPrintAbortProc(printer, 0)) {
            failed = true;
            break;
        }
        if (info.m_nCurPage == to) break;
    }
    if (failed) AbortDoc(printer);
    else EndDoc(printer);
    finish();
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pd) {
    pd->Flags |= PD_RETURNDEFAULT;
    const BOOL found = PrintDlg(pd);
    pd->Flags &= ~PD_RETURNDEFAULT;
    return found;
}

std::intptr_t CWinApp::DoPrintDialog(CPrintDialog* dialog) { return dialog->DoModal(); }

void CWinApp::OnFilePrintSetup() {
    CPrintDialog setup(TRUE);
    DoPrintDialog(&setup);
}

}  // namespace pennaro
