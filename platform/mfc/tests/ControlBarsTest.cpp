// Control bars in a frame: the status bar's panes, their widths from the
// fixed metrics, update handlers at idle, prompts in pane 0, and a control
// inside a pane.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/ControlClasses.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

constexpr UINT ID_INDICATOR_LINE = 32790;

class CBarFrame : public CFrameWnd {
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CFrameWnd::OnCreate(create) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_LINE};
        if (!status.Create(this) || !status.SetIndicators(indicators, 4)) return -1;
        return 0;
    }
    afx_msg void OnUpdateLine(CCmdUI* ui) { ui->SetText(line); }
    afx_msg void OnUpdateNum(CCmdUI* ui) { ui->Enable(numOn); }
    CStatusBar status;
    CString line = "Line 7";
    BOOL numOn = FALSE;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LINE, OnUpdateLine)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateNum)
END_MESSAGE_MAP()

class ControlBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CBarFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        app.m_pMainWnd = frame;
        frame->RecalcLayout();
        driver.RunUntilIdle();
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    std::u16string PaneText(int index) {
        char16_t text[256] = {};
        frame->status.SendMessage(SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }

    UiDriver driver;
    CTestApp app;
    CBarFrame* frame = nullptr;
};

TEST_F(ControlBarsTest, PanesAreAsWideAsTheirTextsAndTheFirstTakesTheRest) {
    CRect client;
    frame->GetClientRect(&client);
    const int w = client.Width();
    // The GUI font: line height 15, half-width characters 6 wide. "CAP" and
    // "NUM" are 18 wide, "Line 1" 36; each pane adds 6, and 2 lies between panes.
    const struct {
        int index;
        CRect rect;
    } rows[] = {
        {0, CRect(0, 2, w - 96, 19)},
        {1, CRect(w - 94, 2, w - 70, 19)},
        {2, CRect(w - 68, 2, w - 44, 19)},
        {3, CRect(w - 42, 2, w, 19)},
    };
    for (const auto& row : rows) {
        CRect rect;
        frame->status.GetItemRect(row.index, &rect);
        EXPECT_EQ(rect, row.rect) << "pane " << row.index << ": " << rect.left << "," << rect.top << "," << rect.right
                                  << "," << rect.bottom;
    }
    // The bar is 15 + 2 + 2 * 2 = 21 high along the bottom; the view has the rest.
    CRect bar;
    frame->status.GetWindowRect(&bar);
    frame->ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(0, client.Height() - 21, w, client.Height()));
    EXPECT_EQ(frame->status.CommandToIndex(ID_INDICATOR_NUM), 2);
    EXPECT_EQ(frame->status.GetItemID(3), ID_INDICATOR_LINE);
}

TEST_F(ControlBarsTest, UpdateHandlersSetPanesAtIdleAndPane0ShowsThePrompts) {
    EXPECT_EQ(PaneText(3), u"Line 7");
    EXPECT_EQ(PaneText(2), u"");  // disabled: its text is not shown
    EXPECT_EQ(PaneText(1), u"CAP");
    frame->numOn = TRUE;
    frame->line = "Line 8";
    PostMessage(frame->GetSafeHwnd(), WM_KICKIDLE, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(PaneText(2), u"NUM");
    EXPECT_EQ(PaneText(3), u"Line 8");
    // The idle prompt first, a command's prompt while its item is selected, the idle prompt again.
    EXPECT_EQ(PaneText(0), u"For Help, press F1");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_EVERYWHERE, MF_STRING), 1);
    EXPECT_EQ(PaneText(0), u"Handled everywhere");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(PaneText(0), u"For Help, press F1");
}

TEST_F(ControlBarsTest, AControlInsideAPaneAndAHiddenBarLeaveTheLayoutAsComputed) {
    CRect pane;
    frame->status.GetItemRect(3, &pane);
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, pane, &frame->status, 1));
    CRect placed;
    progress.GetWindowRect(&placed);
    frame->status.ScreenToClient(&placed);
    EXPECT_EQ(placed, pane);

    // Hidden with a delay, the bar goes at the frame's next idle time.
    frame->ShowControlBar(&frame->status, FALSE, TRUE);
    EXPECT_TRUE(frame->status.IsWindowVisible());
    EXPECT_FALSE(frame->status.IsVisible());  // as it will be
    PostMessage(frame->GetSafeHwnd(), WM_KICKIDLE, 0, 0);
    driver.RunUntilIdle();
    EXPECT_FALSE(frame->status.IsWindowVisible());
    frame->ShowControlBar(&frame->status, TRUE, FALSE);  // at once
    EXPECT_TRUE(frame->status.IsWindowVisible());
}

}  // namespace
}  // namespace pennaro::testing
