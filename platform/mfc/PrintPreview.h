#pragma once
// Print preview: a view that shows a print view's pages as they would
// print, one or two at a time, in three zoom states, under a bar of
// commands (close, one/two pages, next, previous, print, zoom in and out).
// The pages come from the print view's own OnPrepareDC and OnPrint on a
// preview context of the printer (Printer.h): it measures as the printer
// does, and what is drawn on it is shown scaled onto the preview's page.
//
// While the preview is up the frame's control bars are hidden and the
// print view is hidden behind it; closing the preview brings back the bars
// as they were and makes the print view active again.
#include <memory>
#include <vector>

#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/Docking.h"
#include "platform/mfc/View.h"

namespace pennaro {

// The preview's commands (the bar's buttons) and the framework's own bar.
inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 58112;
inline constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 58113;
inline constexpr UINT AFX_ID_PREVIEW_NEXT = 58114;
inline constexpr UINT AFX_ID_PREVIEW_PREV = 58115;
inline constexpr UINT AFX_ID_PREVIEW_PRINT = 58116;
inline constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 58117;
inline constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 58118;
inline constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30723;
inline constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE805;

// What the frame had before the preview, given back when it closes.
struct CPrintPreviewState {
    CView* pViewActiveOld = nullptr;
    std::vector<CControlBar*> hiddenBars;  // bars that were visible
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
};

class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    CPreviewView();
    ~CPreviewView() override;

    // Prepares `printView`'s job for the preview (OnPreparePrinting,
    // OnBeginPrinting on the preview context); FALSE when it cannot start.
    virtual BOOL SetPrintView(CView* printView);
    void OnDraw(CDC* dc) override;

    // The pages the preview knows of (the print view may learn its last
    // page while it lays pages out) and the first page shown.
    UINT GetPageCount() const;
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    int GetZoomState() const { return m_nZoomState; }
    // Where page `index` (0 or 1 of those shown) lies in the client area.
    CRect GetPageRect(UINT index) const;

    afx_msg void OnPreviewClose();
    afx_msg void OnNumPageChange();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnPreviewPrint();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateNumPageChange(CCmdUI* ui);
    afx_msg void OnUpdateNextPage(CCmdUI* ui);
    afx_msg void OnUpdatePrevPage(CCmdUI* ui);
    afx_msg void OnUpdateZoomIn(CCmdUI* ui);
    afx_msg void OnUpdateZoomOut(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

public:
    // Set by DoPrintPreview.
    CView* m_pOrigView = nullptr;
    CView* m_pPrintView = nullptr;
    CDialogBar* m_pToolBar = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;

protected:
    // Pages the preview may show at once, and the count it showed when
    // zoomed out (zooming in shows one page).
    UINT m_nMaxPages = 2;
    UINT m_nPages = 1;
    UINT m_nZoomOutPages = 1;
    int m_nZoomState = ZOOM_OUT;
    UINT m_nCurrentPage = 1;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    CDC m_dcPrint;  // the preview context of the printer

private:
    void SetZoomState(int state);
    void ShowPage(CDC* dc, UINT page, const CRect& onScreen);
};

}  // namespace pennaro
