// A frame with a tool bar and a status bar from the fixture resources: the
// bar's size, update handlers at idle, clicks, tips, fly-by prompts, the
// customisation dialog and the saved arrangement.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/ReBars.h"
#include "platform/mfc/Splitter.h"
#include "platform/mfc/ToolBars.h"
#include "platform/registry/Registry.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBarCustomize.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

constexpr UINT IDR_TOOLS = 140;

// As the programs' bars do: every button may be removed or put back, and
// the buttons as loaded are offered.
class CCustomToolBar : public CToolBar {
public:
    afx_msg void OnQuery(NMHDR*, LRESULT* result) { *result = TRUE; }
    afx_msg void OnButtonInfo(NMHDR* header, LRESULT* result) {
        auto* n = reinterpret_cast<NMTOOLBAR*>(header);
        static const int offered[] = {ID_TEST_EVERYWHERE, ID_TEST_UNHANDLED, ID_TEST_CHECKED};
        *result = FALSE;
        if (n->iItem < 0 || n->iItem >= 3) return;
        n->tbButton.idCommand = offered[n->iItem];
        n->tbButton.iBitmap = n->iItem;
        n->tbButton.fsState = TBSTATE_ENABLED;
        *result = TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomToolBar, CToolBar)
    ON_NOTIFY_REFLECT(TBN_QUERYDELETE, OnQuery)
    ON_NOTIFY_REFLECT(TBN_QUERYINSERT, OnQuery)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFOW, OnButtonInfo)
END_MESSAGE_MAP()

class CToolFrame : public CTestFrame {
    DECLARE_DYNCREATE(CToolFrame)
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CTestFrame::OnCreate(create) == -1) return -1;
        if (!tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !tools.LoadToolBar(IDR_TOOLS))
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!status.Create(this) || !status.SetIndicators(indicators, 2)) return -1;
        return 0;
    }
    CCustomToolBar tools;
    CStatusBar status;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CToolFrame, CTestFrame)
BEGIN_MESSAGE_MAP(CToolFrame, CTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class ToolBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CToolFrame),
                                                  RUNTIME_CLASS(CTestView)));
        app.OnFileNew();
        frame = dynamic_cast<CToolFrame*>(app.m_pMainWnd);
        ASSERT_TRUE(frame);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        driver.RunUntilIdle();
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    std::u16string Pane0() {
        char16_t text[128] = {};
        frame->status.SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }

    UiDriver driver;
    CTestApp app;
    CToolFrame* frame = nullptr;
};

TEST_F(ToolBarsTest, TheBarTakesItsButtonsHeightAtTheTopAndTheViewTheRest) {
    // Four buttons of 23 x 22 around one 8-wide separator.
    const struct {
        int index;
        RECT rect;
    } rows[] = {{0, {0, 0, 23, 22}}, {1, {23, 0, 46, 22}}, {2, {46, 0, 54, 22}}, {3, {54, 0, 77, 22}}};
    for (const auto& row : rows) {
        RECT r{};
        frame->tools.GetItemRect(row.index, &r);
        EXPECT_EQ(r, row.rect) << row.index;
    }
    EXPECT_EQ(frame->tools.CalcFixedLayout(FALSE, TRUE), CSize(77, 22));
    CRect client, bar, view;
    frame->GetClientRect(&client);
    frame->tools.GetWindowRect(&bar);
    frame->ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(0, 0, client.Width(), 22));
    frame->GetActiveView()->GetWindowRect(&view);
    frame->ScreenToClient(&view);
    EXPECT_EQ(view, CRect(0, 22, client.Width(), client.Height() - 21));  // the status bar below
}

TEST_F(ToolBarsTest, UpdateHandlersSetTheButtonsAtIdleAndAButtonWithoutOneIsDisabled) {
    CToolBarCtrl& control = frame->tools.GetToolBarCtrl();
    EXPECT_TRUE(control.IsButtonEnabled(ID_TEST_EVERYWHERE));
    EXPECT_FALSE(control.IsButtonEnabled(ID_TEST_UNHANDLED));
    EXPECT_TRUE(control.IsButtonChecked(ID_TEST_CHECKED));
    EXPECT_FALSE(control.IsButtonEnabled(ID_TEST_CHECKED));
    // A click routes the command as a menu's would.
    driver.Click(frame->tools.GetSafeHwnd(), POINT{5, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(Log(), (std::vector<std::string>{"view"}));
}

TEST_F(ToolBarsTest, TheTipAndTheFlyByPromptComeFromTheCommandsString) {
    const HWND bar = frame->tools.GetSafeHwnd();
    driver.MouseMove(bar, POINT{5, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(Pane0(), u"Handled everywhere");
    driver.AdvanceClock(600);
    const HWND tips{static_cast<std::uint64_t>(frame->tools.SendMessage(TB_GETTOOLTIPS))};
    ASSERT_TRUE(tips);
    EXPECT_TRUE(IsWindowVisible(tips));
    EXPECT_EQ(driver.Text(tips), u"Everywhere");  // the part after the line feed
    // Leaving the bar brings the idle prompt back.
    driver.MouseMove(frame->GetActiveView()->GetSafeHwnd(), POINT{50, 50});
    driver.AdvanceClock(300);
    EXPECT_EQ(Pane0(), u"For Help, press F1");
}

TEST_F(ToolBarsTest, ACustomisedArrangementComesBackAfterTheFrameIsMadeAgain) {
    CToolBarCtrl& control = frame->tools.GetToolBarCtrl();
    driver.Script().OnDialog(u"", [&](HWND dialog) {
        SendDlgItemMessage(dialog, kCustomizeCurrentId, LB_SETCURSEL, 1, 0);  // "Unhandled"
        PressDialogButton(dialog, kCustomizeRemoveId);
        PressDialogButton(dialog, IDCANCEL);
    });
    control.Customize();
    EXPECT_EQ(control.CommandToIndex(ID_TEST_UNHANDLED), -1);
    control.SaveState(HKEY_CURRENT_USER, "Software\\Pennaro Tests\\Bars", "Tools");
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app.OnFileNew();
    frame = dynamic_cast<CToolFrame*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    CToolBarCtrl& again = frame->tools.GetToolBarCtrl();
    EXPECT_EQ(again.CommandToIndex(ID_TEST_UNHANDLED), 1);  // a new bar as loaded
    again.RestoreState(HKEY_CURRENT_USER, "Software\\Pennaro Tests\\Bars", "Tools");
    EXPECT_EQ(again.CommandToIndex(ID_TEST_UNHANDLED), -1);
    EXPECT_EQ(again.GetButtonCount(), 3);
    driver.Script().ExpectAllUsed();
}


// A rebar holding the tool bar in a band with a gripper.
class CReBarFrame : public CTestFrame {
    DECLARE_DYNCREATE(CReBarFrame)
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CTestFrame::OnCreate(create) == -1) return -1;
        if (!tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !tools.LoadToolBar(IDR_TOOLS) ||
            !rebar.Create(this) || !rebar.AddBar(&tools, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
            return -1;
        return 0;
    }
    CToolBar tools;
    CReBar rebar;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CReBarFrame, CTestFrame)
BEGIN_MESSAGE_MAP(CReBarFrame, CTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(ReBarTest, ABandWithAGripperHoldsTheToolBarAndTheViewLiesBelowIt) {
    UiDriver driver;
    CTestApp app;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CReBarFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CReBarFrame*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    driver.RunUntilIdle();
    CRect client;
    frame->GetClientRect(&client);
    CReBarCtrl& control = frame->rebar.GetReBarCtrl();
    ASSERT_EQ(control.GetBandCount(), 1u);
    EXPECT_EQ(control.GetBarHeight(), 22u);  // the tool bar's height
    RECT band{};
    control.GetRect(0, &band);
    EXPECT_EQ(band, (RECT{0, 0, client.Width(), 22}));
    // The tool bar after the 8-wide gripper.
    CRect tools;
    frame->tools.GetWindowRect(&tools);
    frame->rebar.ScreenToClient(&tools);
    EXPECT_EQ(tools, CRect(kReBarGripperWidth, 0, client.Width(), 22));
    CRect view;
    frame->GetActiveView()->GetWindowRect(&view);
    frame->ScreenToClient(&view);
    EXPECT_EQ(view.top, 22);
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_HEADERSIZE;
    ASSERT_TRUE(control.GetBandInfo(0, &info));
    EXPECT_EQ(info.hwndChild, frame->tools.GetSafeHwnd());
    EXPECT_EQ(info.cxMinChild, 77u);
    EXPECT_EQ(info.cyMinChild, 22u);
    EXPECT_EQ(info.cxHeader, static_cast<UINT>(kReBarGripperWidth));
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// A frame split in two rows, a view in each.
class CSplitFrame : public CTestFrame {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    BOOL OnCreateClient(CREATESTRUCT*, CCreateContext* context) override {
        if (!splitter.CreateStatic(this, 2, 1)) return FALSE;
        splitter.SetRowInfo(0, 0, 40);
        if (!splitter.CreateView(0, 0, RUNTIME_CLASS(CTestView), SIZE{0, 100}, context) ||
            !splitter.CreateView(1, 0, RUNTIME_CLASS(CTestView), SIZE{0, 0}, context))
            return FALSE;
        splitter.SetRowInfo(0, 100, 40);
        SetActiveView(static_cast<CView*>(splitter.GetPane(0, 0)));
        return TRUE;
    }
    CSplitterWnd splitter;
};

IMPLEMENT_DYNCREATE(CSplitFrame, CTestFrame)

TEST(SplitterTest, TwoRowsTakeTheirIdealSizesAndADragMovesTheSplitNoFurtherThanTheMinimum) {
    UiDriver driver;
    CTestApp app;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CSplitFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CSplitFrame*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    driver.RunUntilIdle();
    CSplitterWnd& splitter = frame->splitter;
    CRect client;
    splitter.GetClientRect(&client);
    const auto paneRect = [&](int row) {
        CRect r;
        splitter.GetPane(row, 0)->GetWindowRect(&r);
        splitter.ScreenToClient(&r);
        return r;
    };
    // Row 0 its ideal 100, the bar 7, row 1 the rest.
    EXPECT_EQ(paneRect(0), CRect(0, 0, client.Width(), 100));
    EXPECT_EQ(paneRect(1), CRect(0, 107, client.Width(), client.Height()));
    EXPECT_EQ(splitter.HitTest(CPoint(20, 103)), CSplitterWnd::vSplitterBar1);
    EXPECT_EQ(splitter.IdFromRowCol(1, 0), 0xE910);
    EXPECT_TRUE(dynamic_cast<CTestView*>(splitter.GetPane(0, 0)));
    EXPECT_TRUE(dynamic_cast<CTestView*>(splitter.GetPane(1, 0)));
    EXPECT_NE(splitter.GetPane(0, 0), splitter.GetPane(1, 0));
    // Both views show the one document.
    EXPECT_EQ(static_cast<CView*>(splitter.GetPane(1, 0))->GetDocument(), frame->GetActiveDocument());

    driver.Drag(splitter.GetSafeHwnd(), POINT{20, 103}, POINT{20, 153});
    driver.RunUntilIdle();
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 150);
    EXPECT_EQ(paneRect(1).top, 157);
    // Dragged above the minimum of 40, row 0 keeps its minimum.
    driver.Drag(splitter.GetSafeHwnd(), POINT{20, 153}, POINT{20, 10});
    driver.RunUntilIdle();
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 40);
    EXPECT_EQ(minimum, 40);
    EXPECT_EQ(paneRect(0).Height(), 40);
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace pennaro::testing
