// Print preview of a view of three pages: one page, then two, paging to
// the end, zooming, a preview view whose page-count button's update handler
// is its own, closing back to the frame's bars and view, and a preview that
// cannot start.
#include <gtest/gtest.h>

#include <algorithm>

#include "FramedViewTest.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/ui/Printer.h"

namespace pennaro::testing {
namespace {

// A preview whose number-of-pages button says what it sees.
class CCountingPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(CCountingPreviewView)
public:
    afx_msg void OnUpdateNumPageChange(CCmdUI* ui) {
        seen.push_back(std::to_string(GetPagesShown()) + " of " + std::to_string(GetPageCount()) + " zoom " +
                       std::to_string(GetZoomState()));
        ui->SetText(GetPagesShown() == 1 ? "Show two" : "Show one");
        ui->Enable(TRUE);
    }
    static inline std::vector<std::string> seen;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CCountingPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CCountingPreviewView, CPreviewView)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
END_MESSAGE_MAP()

constexpr UINT ID_PREVIEW_COUNTING = 32801;
constexpr UINT ID_PREVIEW_PROGRAM_BAR = 32802;

class CPreviewedView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo* info) override {
        steps.push_back(info->m_bPreview ? "begin preview" : "begin");
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("print " + std::to_string(info->m_nCurPage));
        dc->TextOut(100, 100, CString(("page " + std::to_string(info->m_nCurPage)).c_str()));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { steps.push_back("end"); }
    afx_msg void OnCountingPreview() {
        auto* state = new CPrintPreviewState;
        if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CCountingPreviewView), state)) delete state;
    }
    afx_msg void OnProgramBarPreview() {
        // The program names a bar template it does not have.
        auto* state = new CPrintPreviewState;
        if (!DoPrintPreview(111, this, RUNTIME_CLASS(CPreviewView), state)) {
            AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
            delete state;
        }
    }
    std::vector<std::string> steps;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewedView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_PREVIEW_COUNTING, OnCountingPreview)
    ON_COMMAND(ID_PREVIEW_PROGRAM_BAR, OnProgramBarPreview)
END_MESSAGE_MAP()

class CPreviewFrame : public CFrameWnd {
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CFrameWnd::OnCreate(create) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        return status.Create(this) && status.SetIndicators(indicators, 2) ? 0 : -1;
    }
    CStatusBar status;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class PrintPreviewTest : public FramedViewTest<CPreviewFrame, CPreviewedView> {
protected:
    PrintPreviewTest() : FramedViewTest("Report", CRect(0, 0, 640, 480)) {}
    void Command(UINT id) {
        FramedViewTest::Command(id);
        Idle();
    }
    // Runs the frame's idle time: the bar's buttons are updated, the preview painted.
    void Idle() {
        PostMessage(frame->GetSafeHwnd(), WM_KICKIDLE, 0, 0);
        driver.RunUntilIdle();
    }
    CPreviewView* Preview() { return dynamic_cast<CPreviewView*>(frame->GetActiveView()); }
    HWND Button(UINT id) {
        CControlBar* bar = frame->GetControlBar(AFX_IDW_PREVIEW_BAR);
        return bar ? driver.FindById(static_cast<int>(id), bar->GetSafeHwnd()) : HWND{};
    }
    bool ButtonEnabled(UINT id) {
        const HWND button = Button(id);
        EXPECT_TRUE(button) << id;
        return button && driver.Enabled(button);
    }
};

TEST_F(PrintPreviewTest, OnePageThenTwoThenPagingToTheEndAndClosingBack) {
    ASSERT_TRUE(frame->status.IsWindowVisible());
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_TRUE(preview);
    // The frame's bars gave way to the preview's bar; the print view is behind the preview.
    EXPECT_FALSE(frame->status.IsWindowVisible());
    ASSERT_TRUE(frame->GetControlBar(AFX_IDW_PREVIEW_BAR));
    EXPECT_TRUE(frame->GetControlBar(AFX_IDW_PREVIEW_BAR)->IsWindowVisible());
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(preview->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));

    // One page: the view printed page 1 onto the preview, scaled into the page's rectangle.
    EXPECT_EQ(preview->GetPagesShown(), 1u);
    EXPECT_EQ(Texts(RecordedDisplayList(preview->GetSafeHwnd())), std::vector<std::u16string>{u"page 1"});
    EXPECT_EQ(view->steps.front(), "begin preview");
    EXPECT_NE(std::find(view->steps.begin(), view->steps.end(), "print 1"), view->steps.end());
    const CRect page = preview->GetPageRect(0);
    CRect client;
    preview->GetClientRect(&client);
    EXPECT_GT(page.Height(), 0);
    EXPECT_LE(page.bottom, client.bottom);
    EXPECT_EQ(driver.Text(Button(AFX_ID_PREVIEW_NUMPAGE)), u"&Two Page");
    EXPECT_TRUE(ButtonEnabled(AFX_ID_PREVIEW_NEXT));
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_PREV));

    // Two pages side by side.
    Command(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_EQ(Texts(RecordedDisplayList(preview->GetSafeHwnd())), (std::vector<std::u16string>{u"page 1", u"page 2"}));
    EXPECT_GT(preview->GetPageRect(1).left, preview->GetPageRect(0).right);
    EXPECT_EQ(driver.Text(Button(AFX_ID_PREVIEW_NUMPAGE)), u"&One Page");
    EXPECT_TRUE(ButtonEnabled(AFX_ID_PREVIEW_NEXT));

    // Next shows pages 2 and 3: the last is shown, so next is disabled.
    Command(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_EQ(Texts(RecordedDisplayList(preview->GetSafeHwnd())), (std::vector<std::u16string>{u"page 2", u"page 3"}));
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_NEXT));
    EXPECT_TRUE(ButtonEnabled(AFX_ID_PREVIEW_PREV));

    // Back to one page, on the last: next stays disabled.
    Command(AFX_ID_PREVIEW_NUMPAGE);
    Command(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    EXPECT_EQ(Texts(RecordedDisplayList(preview->GetSafeHwnd())), std::vector<std::u16string>{u"page 3"});
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_NEXT));

    Command(AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_TRUE(frame->status.IsWindowVisible());
    EXPECT_FALSE(frame->GetControlBar(AFX_IDW_PREVIEW_BAR));
    EXPECT_EQ(std::count(view->steps.begin(), view->steps.end(), "end"), 1);
    EXPECT_EQ(view->steps.back(), "end");
    // Nothing reached the printer.
    EXPECT_TRUE(PrintedDocuments().empty());
    // The frame lays out as before: the view fills what the status bar leaves.
    CRect viewRect, statusRect;
    view->GetWindowRect(&viewRect);
    frame->status.GetWindowRect(&statusRect);
    EXPECT_EQ(viewRect.bottom, statusRect.top);
}

TEST_F(PrintPreviewTest, ZoomingInShowsOnePageLargerAndOutGivesBackTheTwo) {
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_TRUE(preview);
    Command(AFX_ID_PREVIEW_NUMPAGE);
    const int outWidth = preview->GetPageRect(0).Width();
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_ZOOMOUT));
    Command(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    EXPECT_EQ(preview->GetPagesShown(), 1u);
    const int middleWidth = preview->GetPageRect(0).Width();
    EXPECT_GT(middleWidth, outWidth);
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_NUMPAGE));  // only zoomed out
    EXPECT_EQ(driver.Text(Button(AFX_ID_PREVIEW_NUMPAGE)), u"&One Page");  // the zoomed-out count
    Command(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_IN);
    // Its printed size on a 96 dpi screen: A4 is 4960 dots at 600 dpi, 793.6 pixels.
    EXPECT_EQ(preview->GetPageRect(0).Width(), 794);
    EXPECT_FALSE(ButtonEnabled(AFX_ID_PREVIEW_ZOOMIN));
    Command(AFX_ID_PREVIEW_ZOOMOUT);
    Command(AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_OUT);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_EQ(preview->GetPageRect(0).Width(), outWidth);
    Command(AFX_ID_PREVIEW_CLOSE);
}

TEST_F(PrintPreviewTest, APreviewViewsOwnUpdateHandlerSeesThePageCounts) {
    CCountingPreviewView::seen.clear();
    Command(ID_PREVIEW_COUNTING);
    ASSERT_TRUE(dynamic_cast<CCountingPreviewView*>(Preview()));
    ASSERT_FALSE(CCountingPreviewView::seen.empty());
    EXPECT_EQ(CCountingPreviewView::seen.back(), "1 of 3 zoom 0");
    EXPECT_EQ(driver.Text(Button(AFX_ID_PREVIEW_NUMPAGE)), u"Show two");
    Command(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(CCountingPreviewView::seen.back(), "2 of 3 zoom 0");
    EXPECT_EQ(driver.Text(Button(AFX_ID_PREVIEW_NUMPAGE)), u"Show one");
    Command(AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(frame->GetActiveView(), view);
}

TEST_F(PrintPreviewTest, PrintFromThePreviewClosesItAndPrintsThroughTheDialog) {
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(Preview());
    view->steps.clear();
    driver.Script().AnswerPrintDialog(0, 0, 1);
    Command(AFX_ID_PREVIEW_PRINT);
    driver.Script().ExpectAllUsed();
    EXPECT_EQ(frame->GetActiveView(), view);
    ASSERT_EQ(PrintedDocuments().size(), 1u);
    EXPECT_EQ(PrintedDocuments()[0].pages.size(), 3u);
}

TEST_F(PrintPreviewTest, APreviewThatCannotStartSaysCommandFailedAndLeavesTheFrame) {
    // No printer to lay the pages out for.
    RemoveDefaultPrinter();
    driver.Script().AnswerMessageBox(u"Command failed.", IDOK);
    Command(ID_FILE_PRINT_PREVIEW);
    driver.Script().ExpectAllUsed();
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(frame->status.IsWindowVisible());
    EXPECT_FALSE(frame->GetControlBar(AFX_IDW_PREVIEW_BAR));
    SetDefaultPrinter(VirtualPrinterSettings{});

    // A bar template the program does not have.
    driver.Script().AnswerMessageBox(u"Command failed.", IDOK);
    Command(ID_PREVIEW_PROGRAM_BAR);
    driver.Script().ExpectAllUsed();
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(frame->status.IsWindowVisible());
    EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
}

}  // namespace
}  // namespace pennaro::testing
