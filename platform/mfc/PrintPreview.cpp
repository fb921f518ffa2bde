#include "platform/mfc/PrintPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Printer.h"

namespace pennaro {
namespace {

// The framework's own preview bar, laid out plainly.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DialogControlTemplate kPreviewBarControls[] = {
    {u"Button", AFX_ID_PREVIEW_PRINT, u"&Print...", kButton, 0, 2, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_NEXT, u"&Next Page", kButton, 0, 48, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_PREV, u"Pre&v Page", kButton, 0, 94, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_NUMPAGE, u"&Two Page", kButton, 0, 140, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_ZOOMIN, u"Zoom &In", kButton, 0, 186, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_ZOOMOUT, u"Zoom &Out", kButton, 0, 232, 2, 44, 14},
    {u"Button", AFX_ID_PREVIEW_CLOSE, u"&Close", kButton, 0, 278, 2, 44, 14},
};
constexpr DialogTemplate kPreviewBarTemplate = {
    WS_CHILD | DS_SETFONT, 0, 0, 0, 330, 18, u"", u"", {}, 9, 400, 0, 1, u"MS UI Gothic",
    kPreviewBarControls, std::size(kPreviewBarControls)};

constexpr int kPageGap = 8;  // pixels around and between pages

LONG Scaled(LONG value, double scale) { return static_cast<LONG>(std::lround(value * scale)); }

// Draws one command of a printed page at `scale`, from `origin` (the
// printable area's corner on the screen). Blits, icons and pattern fills
// are shown as the area they cover.
void DrawScaled(HDC dc, const DrawCommand& c, double scale, POINT origin) {
    const RECT r{origin.x + Scaled(c.rect.left, scale), origin.y + Scaled(c.rect.top, scale),
                 origin.x + Scaled(c.rect.right, scale), origin.y + Scaled(c.rect.bottom, scale)};
    switch (c.kind) {
        case DrawCommand::Text: {
            LOGFONTW font;
            font.lfHeight = c.height < 0 ? std::min<LONG>(-1, Scaled(c.height, scale))
                                         : std::max<LONG>(1, Scaled(c.height, scale));
            font.lfWeight = c.weight;
            font.lfItalic = c.italic ? 1 : 0;
            std::copy_n(c.face.c_str(), std::min<std::size_t>(c.face.size(), LF_FACESIZE - 1), font.lfFaceName);
            const HFONT made = CreateFontIndirect(&font);
            const HFONT old = SelectObject(dc, made);
            SetTextColor(dc, c.color);
            SetBkColor(dc, c.background);
            SetBkMode(dc, c.transparent ? TRANSPARENT : OPAQUE);
            TextOut(dc, r.left, r.top, c.text.c_str(), static_cast<int>(c.text.size()));
            SelectObject(dc, old);
            DeleteObject(made);
            break;
        }
        case DrawCommand::Line: {
            const HPEN pen = CreatePen(0 /* PS_SOLID */, 1, c.color);
            const HPEN old = SelectObject(dc, pen);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right, r.bottom);
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case DrawCommand::Frame:
        case DrawCommand::Rectangle: {
            const HBRUSH brush = CreateSolidBrush(c.kind == DrawCommand::Rectangle && !c.hollow ? c.background : c.color);
            if (c.kind == DrawCommand::Rectangle && !c.hollow) FillRect(dc, &r, brush);
            DeleteObject(brush);
            const HBRUSH pen = CreateSolidBrush(c.color);
            FrameRect(dc, &r, pen);
            DeleteObject(pen);
            break;
        }
        case DrawCommand::Fill:
        case DrawCommand::Blit:
        case DrawCommand::Pattern:
        case DrawCommand::Icon:
        case DrawCommand::Image: {
            const HBRUSH brush = CreateSolidBrush(c.kind == DrawCommand::Fill ? c.color : RGB(192, 192, 192));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            break;
        }
        default: break;  // inverts, focus rectangles and clips leave no mark on paper
    }
}

}  // namespace

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
    if (m_pPrintView && m_pPreviewInfo) m_pPrintView->OnEndPrinting(&m_dcPrint, m_pPreviewInfo.get());
    if (m_dcPrint.GetSafeHdc()) DeleteDC(m_dcPrint.Detach());
}

BOOL CPreviewView::SetPrintView(CView* printView) {
    m_pPrintView = printView;
    m_pPreviewInfo = std::make_unique<CPrintInfo>();
    m_pPreviewInfo->m_bPreview = TRUE;
    m_pPreviewInfo->m_strPageDesc = AfxFrameworkString(AFX_IDS_PREVIEWPAGEDESC);
    if (!printView->OnPreparePrinting(m_pPreviewInfo.get())) {
        m_pPreviewInfo.reset();
        return FALSE;
    }
    const HDC preview = CreatePreviewDC(m_pPreviewInfo->m_pPD->GetDeviceName().Wide().c_str());
    if (!preview) {
        m_pPreviewInfo.reset();
        return FALSE;
    }
    m_dcPrint.Attach(preview);
    m_nPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, m_nMaxPages);
    m_nZoomOutPages = m_nPages;
    m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
    printView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo.get());
    return TRUE;
}

UINT CPreviewView::GetPageCount() const { return m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0; }

CRect CPreviewView::GetPageRect(UINT index) const {
    CRect client;
    GetClientRect(&client);
    const int paperWidth = m_dcPrint.GetDeviceCaps(PHYSICALWIDTH);
    const int paperHeight = m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT);
    const int dpi = std::max(1, m_dcPrint.GetDeviceCaps(LOGPIXELSX));
    if (paperWidth <= 0 || paperHeight <= 0) return CRect();
    // Zoomed out, the pages shown fill the height (or their share of the
    // width); zoomed in, a page is its printed size on a 96 dpi screen;
    // the middle state lies half-way between.
    const int pages = static_cast<int>(m_nPages);
    const double fitHeight = static_cast<double>(std::max(1, client.Height() - 2 * kPageGap)) / paperHeight;
    const double fitWidth =
        static_cast<double>(std::max(1, client.Width() - (pages + 1) * kPageGap)) / (static_cast<double>(paperWidth) * pages);
    const double outScale = std::min(fitHeight, fitWidth);
    const double inScale = 96.0 / dpi;
    const double scale = m_nZoomState == ZOOM_OUT ? outScale
                         : m_nZoomState == ZOOM_IN ? inScale
                                                   : (outScale + inScale) / 2;
    const LONG width = Scaled(paperWidth, scale);
    const LONG height = Scaled(paperHeight, scale);
    const LONG left = kPageGap + static_cast<LONG>(index) * (width + kPageGap);
    return CRect(left, kPageGap, left + width, kPageGap + height);
}

void CPreviewView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(128, 128, 128));
    if (!m_pPreviewInfo) return;
    for (UINT index = 0; index < m_nPages; ++index) {
        const UINT page = m_nCurrentPage + index;
        if (page > m_pPreviewInfo->GetMaxPage()) break;
        ShowPage(dc, page, GetPageRect(index));
    }
}

void CPreviewView::ShowPage(CDC* dc, UINT page, const CRect& onScreen) {
    CPrintInfo& info = *m_pPreviewInfo;
    info.m_nCurPage = page;
    info.m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&m_dcPrint, &info);
    if (!info.m_bContinuePrinting) {
        // The view has no such page: it ends before it.
        info.SetMaxPage(std::max<UINT>(info.GetMinPage(), page - 1));
        TakePreviewPage(m_dcPrint);
        return;
    }
    POINT corners[2] = {{0, 0}, {m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES)}};
    DPtoLP(m_dcPrint, corners, 2);
    info.m_rectDraw = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    TakePreviewPage(m_dcPrint);  // whatever was drawn while preparing is not on the page
    m_pPrintView->OnPrint(&m_dcPrint, &info);
    const std::vector<DrawCommand> drawn = TakePreviewPage(m_dcPrint);

    dc->FillSolidRect(&onScreen, RGB(255, 255, 255));
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(*dc, &onScreen, black);
    DeleteObject(black);
    const double scale = static_cast<double>(onScreen.Width()) / std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALWIDTH));
    const POINT origin{onScreen.left + Scaled(m_dcPrint.GetDeviceCaps(PHYSICALOFFSETX), scale),
                       onScreen.top + Scaled(m_dcPrint.GetDeviceCaps(PHYSICALOFFSETY), scale)};
    const int saved = dc->SaveDC();
    IntersectClipRect(*dc, onScreen.left, onScreen.top, onScreen.right, onScreen.bottom);
    for (const DrawCommand& command : drawn) DrawScaled(*dc, command, scale, origin);
    dc->RestoreDC(saved);
}

void CPreviewView::SetZoomState(int state) {
    if (state == m_nZoomState) return;
    if (m_nZoomState == ZOOM_OUT) m_nZoomOutPages = m_nPages;
    m_nZoomState = state;
    m_nPages = state == ZOOM_OUT ? m_nZoomOutPages : 1;
    Invalidate(TRUE);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? std::min<UINT>(2, m_nMaxPages) : 1;
    m_nZoomOutPages = m_nPages;
    // Two pages never start past the last one.
    if (m_nPages == 2 && m_nCurrentPage > 1 && m_nCurrentPage + 1 > GetPageCount()) --m_nCurrentPage;
    Invalidate(TRUE);
}

void CPreviewView::OnNextPage() {
    if (m_nCurrentPage + m_nPages - 1 >= GetPageCount()) return;
    ++m_nCurrentPage;
    Invalidate(TRUE);
}

void CPreviewView::OnPrevPage() {
    if (m_nCurrentPage <= std::max<UINT>(1, m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1)) return;
    --m_nCurrentPage;
    Invalidate(TRUE);
}

void CPreviewView::OnZoomIn() { SetZoomState(std::min(m_nZoomState + 1, static_cast<int>(ZOOM_IN))); }
void CPreviewView::OnZoomOut() { SetZoomState(std::max(m_nZoomState - 1, static_cast<int>(ZOOM_OUT))); }

void CPreviewView::OnUpdateNumPageChange(CCmdUI* ui) {
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
    ui->SetText(AfxFrameworkString(shown == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE).GetString());
    ui->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (GetPageCount() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateNextPage(CCmdUI* ui) { ui->Enable(m_nCurrentPage + m_nPages - 1 < GetPageCount()); }

void CPreviewView::OnUpdatePrevPage(CCmdUI* ui) {
    ui->Enable(m_nCurrentPage > std::max<UINT>(1, m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* ui) { ui->Enable(m_nZoomState != ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* ui) { ui->Enable(m_nZoomState != ZOOM_OUT); }

void CPreviewView::OnPreviewClose() {
    CView* printView = m_pPrintView;
    printView->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo.get(), CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint() {
    CView* printView = m_pPrintView;
    CFrameWnd* frame = GetParentFrame();
    OnPreviewClose();  // this view is gone now
    if (frame && printView) frame->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

// The view's side.

BOOL CView::DoPrintPreview(UINT toolbarId, CView* printView, const CRuntimeClass* previewViewClass,
                           CPrintPreviewState* state) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !printView || !previewViewClass || !state) return FALSE;
    state->pViewActiveOld = frame->GetActiveView();
    auto* preview = dynamic_cast<CPreviewView*>(previewViewClass->CreateObject());
    if (!preview) return FALSE;
    frame->OnSetPreviewMode(TRUE, state);

    // The bar: the program's template of that id, else the framework's own.
    auto* bar = new CDialogBar;
    const bool made = FindDialogTemplate(AfxGetResourceHandle(), ResourceName(static_cast<int>(toolbarId)))
                          ? bar->Create(frame, toolbarId, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)
                          : toolbarId == AFX_IDD_PREVIEW_TOOLBAR &&
                                bar->CreateIndirect(frame, kPreviewBarTemplate, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR);
    // The print view steps aside for the preview, which takes the main pane.
    CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
    auto undo = [&] {
        if (bar->GetSafeHwnd()) {
            frame->RemoveControlBar(bar);
            bar->DestroyWindow();
        }
        delete bar;
        if (pane) pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        frame->OnSetPreviewMode(FALSE, state);
    };
    if (!made) {
        delete preview;
        undo();
        return FALSE;
    }
    if (pane) pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 255);
    preview->m_pOrigView = this;
    preview->m_pToolBar = bar;
    preview->m_pPreviewState = state;
    CCreateContext context;
    context.m_pCurrentFrame = frame;
    if (!preview->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST, &context)) {
        undo();  // the view deleted itself with its window
        return FALSE;
    }
    if (!preview->SetPrintView(printView)) {
        preview->m_pPrintView = nullptr;
        preview->DestroyWindow();
        undo();
        return FALSE;
    }
    if (pane) pane->ShowWindow(SW_HIDE);
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    bar->OnUpdateCmdUI(frame, TRUE);
    preview->Invalidate(TRUE);
    return TRUE;
}

void CView::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CPreviewView* preview) {
    CFrameWnd* frame = GetParentFrame();
    CPrintPreviewState* state = preview->m_pPreviewState;
    CDialogBar* bar = preview->m_pToolBar;
    CView* original = state ? state->pViewActiveOld : nullptr;
    if (frame && bar) {
        frame->RemoveControlBar(bar);
        bar->DestroyWindow();
    }
    delete bar;
    preview->m_pToolBar = nullptr;
    if (frame) frame->SetActiveView(nullptr, FALSE);
    preview->DestroyWindow();  // ends the job's printing (OnEndPrinting) and deletes the view
    if (CWnd* pane = frame ? frame->GetDlgItem(AFX_IDW_PANE_FIRST + 255) : nullptr) {
        pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        pane->ShowWindow(SW_SHOW);
    }
    if (frame) {
        if (state) frame->OnSetPreviewMode(FALSE, state);
        if (original) frame->SetActiveView(original);
        frame->RecalcLayout();
    }
    delete state;
}

void CView::OnFilePrintPreview() {
    auto* state = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        delete state;
    }
}

// The frame's side: its bars make way for the preview's and come back after.

void CFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) {
    if (preview) {
        state->hiddenBars.clear();
        for (CControlBar* bar : m_listControlBars) {
            if (!bar->IsVisible()) continue;
            state->hiddenBars.push_back(bar);
            ShowControlBar(bar, FALSE, TRUE);
        }
        for (CControlBar* bar : state->hiddenBars) bar->ApplyDelayedShow();
    } else {
        for (CControlBar* bar : state->hiddenBars) {
            if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) continue;
            ShowControlBar(bar, TRUE, TRUE);
            bar->ApplyDelayedShow();
        }
        state->hiddenBars.clear();
    }
    RecalcLayout();
}

}  // namespace pennaro
