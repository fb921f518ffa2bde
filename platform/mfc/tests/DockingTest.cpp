// Docking: a tool bar docked at the top, floated and docked on the left by
// drags, the bars' arrangement saved and brought back on a new frame, a
// program's own dock bar, floating frames and dialog bars.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/Docking.h"
#include "platform/mfc/File.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/ToolBars.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace pennaro

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

// Rectangles compared as text, so that a failure shows them.
std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

constexpr UINT IDR_TOOLS = 140;
constexpr UINT IDD_BAR = 720;
constexpr UINT ID_DIALOG_BAR = 0xE810;

// The top dock bar's room grows by 10000 px (clipped by the frame).
class CTallDockBar : public CDockBar {
public:
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override {
        CSize size = CDockBar::CalcFixedLayout(stretch, horizontal);
        if (calls) ++*calls;
        if (grow) size.cy += 10000;
        return size;
    }
    bool grow = false;
    int* calls = nullptr;
};

// The program's own floating frame: its system menu loses an item.
class CEditedMiniFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CEditedMiniFrame)
public:
    BOOL Create(CWnd* parent, DWORD barStyle) override {
        if (!CMiniDockFrameWnd::Create(parent, barStyle)) return FALSE;
        ++made;
        if (CMenu* menu = GetSystemMenu(FALSE)) menu->DeleteMenu(SC_MOVE, MF_BYCOMMAND);
        return TRUE;
    }
    static inline int made = 0;
};
IMPLEMENT_DYNCREATE(CEditedMiniFrame, CMiniDockFrameWnd)

class CDockFrame : public CTestFrame {
    DECLARE_DYNCREATE(CDockFrame)
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CTestFrame::OnCreate(create) == -1) return -1;
        if (!tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER) ||
            !tools.LoadToolBar(IDR_TOOLS))
            return -1;
        tools.SetWindowText("Tools");
        if (!dialogBar.Create(this, IDD_BAR, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_DIALOG_BAR)) { ADD_FAILURE() << "dialog bar"; return -1; }
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!status.Create(this) || !status.SetIndicators(indicators, 2)) return -1;
        if (ownTopDockBar) {
            topDockBar.calls = &layoutCalls;
            if (!topDockBar.Create(this, WS_CLIPSIBLINGS | WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_DOCKBAR_TOP))
                return -1;
        }
        if (editedMiniFrame) m_pFloatingFrameClass = RUNTIME_CLASS(CEditedMiniFrame);
        tools.EnableDocking(CBRS_ALIGN_ANY);
        dialogBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&tools);
        DockControlBar(&dialogBar, AFX_IDW_DOCKBAR_BOTTOM);
        return 0;
    }
    CToolBar tools;
    CDialogBar dialogBar;
    CStatusBar status;
    CTallDockBar topDockBar;
    int layoutCalls = 0;
    static inline bool ownTopDockBar = false;
    static inline bool editedMiniFrame = false;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CDockFrame, CTestFrame)
BEGIN_MESSAGE_MAP(CDockFrame, CTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class DockingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        app.SetRegistryKey("Pennaro Tests");
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CDockFrame),
                                                  RUNTIME_CLASS(CTestView)));
        MakeFrame();
    }
    void TearDown() override {
        CDockFrame::ownTopDockBar = false;
        CDockFrame::editedMiniFrame = false;
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        DrainQuit();
    }
    static void DrainQuit() {
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    void MakeFrame() {
        app.OnFileNew();
        frame = dynamic_cast<CDockFrame*>(app.m_pMainWnd);
        ASSERT_TRUE(frame);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        driver.RunUntilIdle();
    }
    void MakeFrameAgain() {
        frame->DestroyWindow();
        DrainQuit();
        MakeFrame();
    }
    // A window's rectangle in the frame's client coordinates.
    CRect InFrame(const CWnd& window) const {
        CRect r;
        window.GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }
    CRect Client() const {
        CRect r;
        frame->GetClientRect(&r);
        return r;
    }
    CDockBar* DockBar(UINT id) const { return dynamic_cast<CDockBar*>(frame->GetControlBar(id)); }
    CMiniDockFrameWnd* FloatingFrame(CControlBar& bar) const {
        return bar.m_pDockBar && bar.m_pDockBar->m_bFloating
                   ? dynamic_cast<CMiniDockFrameWnd*>(bar.m_pDockBar->GetParent())
                   : nullptr;
    }
    // The heights of the fixtures: the tool bar 22, the status bar 21, the
    // dialog bar its template's 20 dialog units.
    int DialogBarHeight() const { return frame->dialogBar.m_sizeDefault.cy; }

    UiDriver driver;
    CTestApp app;
    CDockFrame* frame = nullptr;
};

TEST_F(DockingTest, DockedAtTheTopTheBarSitsInTheTopDockBarAfterItsGripper) {
    CDockBar* top = DockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(top);
    EXPECT_EQ(frame->tools.GetParent(), top);
    EXPECT_EQ(frame->tools.m_pDockBar, top);
    EXPECT_FALSE(frame->tools.IsFloating());
    const CRect client = Client();
    EXPECT_EQ(Str(InFrame(*top)), Str(CRect(0, 0, client.Width(), 22)));
    // Three 23-wide buttons and an 8-wide separator after the 8-wide gripper.
    EXPECT_EQ(Str(InFrame(frame->tools)), Str(CRect(0, 0, 8 + 77, 22)));
    RECT first{};
    frame->tools.GetItemRect(0, &first);
    EXPECT_EQ(Str(first), Str(RECT{8, 0, 31, 22}));
    // The status bar at the bottom, the dialog bar above it, the view between.
    const int statusTop = client.Height() - 21;
    EXPECT_EQ(Str(InFrame(frame->status)), Str(CRect(0, statusTop, client.Width(), client.Height())));
    CDockBar* bottom = DockBar(AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(bottom);
    EXPECT_EQ(frame->dialogBar.GetParent(), bottom);
    const int dialogTop = statusTop - DialogBarHeight();
    EXPECT_EQ(Str(InFrame(*bottom)), Str(CRect(0, dialogTop, client.Width(), statusTop)));
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(0, 22, client.Width(), dialogTop)));
    // The left and right dock bars are empty and take no room.
    EXPECT_EQ(InFrame(*DockBar(AFX_IDW_DOCKBAR_LEFT)).Width(), 0);
    EXPECT_EQ(InFrame(*DockBar(AFX_IDW_DOCKBAR_RIGHT)).Width(), 0);
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR), &frame->tools);
}

TEST_F(DockingTest, ADragOffTheGripperFloatsTheBarAndADragOfItsCaptionDocksItOnTheLeft) {
    const CRect client = Client();
    CPoint origin(0, 0);
    frame->ClientToScreen(&origin);
    // Pressed on the gripper, moved by (200, 150): the bar floats there.
    driver.Drag(frame->tools.GetSafeHwnd(), POINT{3, 5}, POINT{203, 155});
    driver.RunUntilIdle();
    ASSERT_TRUE(frame->tools.IsFloating());
    CMiniDockFrameWnd* floating = FloatingFrame(frame->tools);
    ASSERT_TRUE(floating);
    CRect window, inside;
    floating->GetWindowRect(&window);
    floating->GetClientRect(&inside);
    // The floating frame's client area where the bar was dragged to: its
    // window starts a border and a caption before it. No gripper when floating.
    EXPECT_EQ(window.TopLeft(), CPoint(origin.x + 200 - 1, origin.y + 150 - 21));
    EXPECT_EQ(inside.Size(), CSize(77, 22));
    EXPECT_TRUE(floating->IsWindowVisible());
    CString title;
    floating->GetWindowText(title);
    EXPECT_EQ(title, CString("Tools"));
    EXPECT_EQ(floating->GetOwner(), frame);
    // The top dock bar is empty: the view goes up to the top.
    const int dialogTop = client.Height() - 21 - DialogBarHeight();
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(0, 0, client.Width(), dialogTop)));

    // Its caption dragged to the frame's left edge: docked on the left, a column.
    CPoint target(origin.x + 5, origin.y + 100);
    floating->ScreenToClient(&target);
    driver.Drag(floating->GetSafeHwnd(), POINT{10, -10}, target);
    driver.RunUntilIdle();
    EXPECT_FALSE(frame->tools.IsFloating());
    CDockBar* left = DockBar(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(left);
    EXPECT_EQ(frame->tools.GetParent(), left);
    // Each button wraps: 22 high rows; the wrapped separator's row adds its 8.
    const struct {
        int index;
        RECT rect;
    } rows[] = {{0, {0, 0, 23, 22}}, {1, {0, 22, 23, 44}}, {2, {0, 44, 8, 66}}, {3, {0, 74, 23, 96}}};
    for (const auto& row : rows) {
        RECT r{};
        frame->tools.GetItemRect(row.index, &r);
        EXPECT_EQ(Str(r), Str(row.rect)) << row.index;
    }
    // The column's gripper comes after the buttons: 96 + 8.
    EXPECT_EQ(frame->tools.CalcFixedLayout(FALSE, FALSE), CSize(23, 104));
    EXPECT_EQ(Str(InFrame(*left)), Str(CRect(0, 0, 23, dialogTop)));
    EXPECT_EQ(Str(InFrame(frame->tools)), Str(CRect(0, 0, 23, 104)));
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(23, 0, client.Width(), dialogTop)));
    // Dragged back to the top edge: a row again, after its gripper.
    driver.Drag(frame->tools.GetSafeHwnd(), POINT{5, 100}, POINT{100, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(frame->tools.GetParent(), DockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(Str(InFrame(frame->tools)), Str(CRect(0, 0, 85, 22)));
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(0, 22, client.Width(), dialogTop)));
}

TEST_F(DockingTest, APressOnAButtonIsTheButtonsAndAReleaseWithTheControlKeyFloats) {
    // On a button: a click, no drag.
    driver.Drag(frame->tools.GetSafeHwnd(), POINT{12, 5}, POINT{212, 155});
    driver.RunUntilIdle();
    EXPECT_FALSE(frame->tools.IsFloating());
    // The control key keeps a drop on an edge from docking.
    driver.Drag(frame->tools.GetSafeHwnd(), POINT{3, 5}, POINT{3, 40}, ui_testing::kControl);
    driver.RunUntilIdle();
    EXPECT_TRUE(frame->tools.IsFloating());
}

TEST_F(DockingTest, TheSavedStateBringsBackDockedFloatingAndHiddenBarsOnANewFrame) {
    const CRect client = Client();
    CPoint origin(0, 0);
    frame->ClientToScreen(&origin);
    frame->FloatControlBar(&frame->tools, CPoint(origin.x + 300, origin.y + 50));
    frame->DockControlBar(&frame->dialogBar, AFX_IDW_DOCKBAR_TOP);
    frame->ShowControlBar(&frame->status, FALSE, FALSE);
    driver.RunUntilIdle();
    frame->SaveBarState("Bars");
    EXPECT_EQ(app.GetProfileInt("Bars-Summary", "Bars", 0), 7u);  // four dock bars and three bars

    MakeFrameAgain();
    EXPECT_FALSE(frame->tools.IsFloating());  // as made
    frame->LoadBarState("Bars");
    driver.RunUntilIdle();
    ASSERT_TRUE(frame->tools.IsFloating());
    CMiniDockFrameWnd* floating = FloatingFrame(frame->tools);
    ASSERT_TRUE(floating);
    CRect window;
    floating->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(origin.x + 300, origin.y + 50));
    EXPECT_EQ(frame->dialogBar.GetParent(), DockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(frame->status.IsWindowVisible());
    // The dialog bar at the top, the view under it to the bottom (no status bar).
    // A bar in a dock bar is as long as it is (not stretched).
    EXPECT_EQ(Str(InFrame(frame->dialogBar)), Str(CRect(CPoint(0, 0), frame->dialogBar.m_sizeDefault)));
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(0, DialogBarHeight(), client.Width(), client.Height())));
}

TEST_F(DockingTest, AStateNamingABarThatIsGoneLoadsWithoutIt) {
    CDockState state;
    frame->GetDockState(state);
    // A bar of id 0xE8F0 floating, and listed in the top dock bar before the tool bar.
    auto* gone = new CControlBarInfo;
    gone->m_nBarID = 0xE8F0;
    gone->m_bFloating = TRUE;
    gone->m_pointPos = CPoint(10, 10);
    state.m_arrBarInfo.Add(gone);
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* info = state.m_arrBarInfo[i];
        if (info->m_nBarID == AFX_IDW_DOCKBAR_TOP) info->m_arrBarID.InsertAt(1, 0xE8F0u);
    }
    frame->SetDockState(state);
    driver.RunUntilIdle();
    EXPECT_EQ(frame->tools.GetParent(), DockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(Str(InFrame(frame->tools)), Str(CRect(0, 0, 85, 22)));
    // And in the registry: a saved bar that is gone now.
    state.SaveState("Gone");
    frame->LoadBarState("Gone");
    EXPECT_EQ(Str(InFrame(frame->tools)), Str(CRect(0, 0, 85, 22)));
}

TEST_F(DockingTest, TheStateGoesThroughAnArchiveOnAMemoryFile) {
    frame->FloatControlBar(&frame->tools, CPoint(400, 300));
    CDockState saved;
    frame->GetDockState(saved);
    CMemFile file(1024);
    {
        CArchive archive(&file, CArchive::store, 4096);
        saved.Serialize(archive);
        archive.Close();
    }
    file.SeekToBegin();
    frame->DockControlBar(&frame->tools, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(frame->tools.IsFloating());
    CDockState loaded;
    {
        CArchive archive(&file, CArchive::load, 4096);
        loaded.Serialize(archive);
    }
    ASSERT_EQ(loaded.m_arrBarInfo.GetSize(), saved.m_arrBarInfo.GetSize());
    frame->SetDockState(loaded);
    EXPECT_TRUE(frame->tools.IsFloating());
    CRect window;
    FloatingFrame(frame->tools)->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(400, 300));
}

TEST_F(DockingTest, AProgramsOwnTopDockBarLaysTheFrameOutAsItsOverrideSays) {
    CDockFrame::ownTopDockBar = true;
    MakeFrameAgain();
    EXPECT_EQ(DockBar(AFX_IDW_DOCKBAR_TOP), &frame->topDockBar);  // kept, not made again
    EXPECT_EQ(frame->tools.GetParent(), &frame->topDockBar);
    EXPECT_GT(frame->layoutCalls, 0);
    const CRect client = Client();
    const int dialogTop = client.Height() - 21 - DialogBarHeight();
    EXPECT_EQ(Str(InFrame(*frame->GetActiveView())), Str(CRect(0, 22, client.Width(), dialogTop)));
    // 10000 px more: the dock bar (made before the bottom one) takes all the
    // status bar leaves, the bottom dock bar and the view none.
    frame->topDockBar.grow = true;
    frame->RecalcLayout();
    const int statusTop = client.Height() - 21;
    EXPECT_EQ(Str(InFrame(frame->topDockBar)), Str(CRect(0, 0, client.Width(), statusTop)));
    EXPECT_EQ(InFrame(*DockBar(AFX_IDW_DOCKBAR_BOTTOM)).Height(), 0);
    const CRect view = InFrame(*frame->GetActiveView());
    EXPECT_EQ(view.Height(), 0);
    EXPECT_EQ(view.top, statusTop);
}

TEST_F(DockingTest, TheFloatingFrameIsOfTheProgramsClassWithItsSystemMenuEditedAndClosingItHidesTheBar) {
    CDockFrame::editedMiniFrame = true;
    CEditedMiniFrame::made = 0;
    MakeFrameAgain();
    frame->FloatControlBar(&frame->tools, CPoint(100, 100));
    EXPECT_EQ(CEditedMiniFrame::made, 1);
    auto* floating = dynamic_cast<CEditedMiniFrame*>(FloatingFrame(frame->tools));
    ASSERT_TRUE(floating);
    CMenu* menu = floating->GetSystemMenu(FALSE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuState(menu->m_hMenu, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(GetMenuState(menu->m_hMenu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    floating->SendMessage(WM_CLOSE);
    driver.RunUntilIdle();
    EXPECT_FALSE(frame->tools.IsVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
    frame->ShowControlBar(&frame->tools, TRUE, FALSE);
    EXPECT_TRUE(floating->IsWindowVisible());
    EXPECT_TRUE(frame->tools.IsWindowVisible());
}

TEST_F(DockingTest, TheDialogBarIsAsBigAsItsTemplateAndItsControlsUpdateAtIdle) {
    // 120 x 20 dialog units in the template's font.
    CRect expected(0, 0, 120, 20);
    MapDialogRect(frame->dialogBar.GetSafeHwnd(), &expected);
    EXPECT_EQ(frame->dialogBar.m_sizeDefault, expected.Size());
    EXPECT_EQ(frame->dialogBar.CalcFixedLayout(TRUE, TRUE), CSize(32767, expected.Height()));
    driver.RunUntilIdle();
    CWnd* handled = frame->dialogBar.GetDlgItem(static_cast<int>(ID_TEST_EVERYWHERE));
    CWnd* unhandled = frame->dialogBar.GetDlgItem(static_cast<int>(ID_TEST_UNHANDLED));
    ASSERT_TRUE(handled && unhandled);
    EXPECT_TRUE(handled->IsWindowEnabled());
    EXPECT_FALSE(unhandled->IsWindowEnabled());
    // Its buttons' commands reach the frame's routing.
    driver.Click(handled->GetSafeHwnd(), POINT{5, 5});
    driver.RunUntilIdle();
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "view");  // the active view first
}

}  // namespace
}  // namespace pennaro::testing
