// Multiple documents: child frames in an MDI client, the first maximised,
// activation followed by MDIGetActive, commands routed through the active
// child, the shared menu with its window list, and the arrangements.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

constexpr UINT IDR_MDI_MAIN = 129;
constexpr UINT IDR_MDI_DOCUMENT = 130;
constexpr UINT ID_TEST_MAIN_UP = 32785;

class CTestMdiFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMdiFrame)
public:
    afx_msg void OnHandled() { Log().push_back("main frame"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestMdiFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMdiFrame, CMDIFrameWnd)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnHandled)
    ON_COMMAND(ID_TEST_DOCUMENT_UP, OnHandled)
    ON_COMMAND(ID_TEST_FRAME_UP, OnHandled)
    ON_COMMAND(ID_TEST_MAIN_UP, OnHandled)
END_MESSAGE_MAP()

// As the editor's child frame does: the first document window opens maximised.
class CTestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChildFrame)
public:
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CMDIFrameWnd* frame = GetMDIFrame(); frame && !frame->MDIGetActive()) ModifyStyle(0, WS_MAXIMIZE);
        return CMDIChildWnd::OnCreate(create);
    }
    afx_msg void OnHandled() { Log().push_back("child frame"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_TEST_EVERYWHERE, OnHandled)
    ON_COMMAND(ID_TEST_DOCUMENT_UP, OnHandled)
    ON_COMMAND(ID_TEST_FRAME_UP, OnHandled)
END_MESSAGE_MAP()

class CMdiApp : public CTestApp {
public:
    afx_msg void OnMainUp() { Log().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMdiApp, CTestApp)
    ON_COMMAND(ID_TEST_MAIN_UP, OnMainUp)
END_MESSAGE_MAP()

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        frame = new CTestMdiFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MDI_MAIN));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->SetActiveWindow();
        app.AddDocTemplate(new CMultiDocTemplate(IDR_MDI_DOCUMENT, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChildFrame),
                                                 RUNTIME_CLASS(CTestView)));
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    CTestChildFrame* NewChild() {
        app.OnFileNew();
        return dynamic_cast<CTestChildFrame*>(frame->MDIGetActive());
    }
    std::string Route(UINT id) {
        Log().clear();
        frame->SendMessage(WM_COMMAND, id, 0);
        return Log().empty() ? "none" : Log().front();
    }

    UiDriver driver;
    CMdiApp app;
    CTestMdiFrame* frame = nullptr;
};

TEST_F(MdiTest, TheFirstChildIsMaximisedAndMDIGetActiveFollowsActivation) {
    CTestChildFrame* first = NewChild();
    ASSERT_TRUE(first);
    BOOL maximized = FALSE;
    EXPECT_EQ(frame->MDIGetActive(&maximized), first);
    EXPECT_TRUE(maximized);
    CRect client, child;
    ::pennaro::GetClientRect(frame->m_hWndMDIClient, &client);
    first->GetClientRect(&child);
    EXPECT_GE(child.Width(), client.Width() - 2);  // it fills the client, its frame outside it

    CTestChildFrame* second = NewChild();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(frame->MDIGetActive(&maximized), second);
    EXPECT_TRUE(maximized);  // it took the maximised one's place
    EXPECT_FALSE(first->IsZoomed());

    frame->MDIActivate(first);
    EXPECT_EQ(frame->MDIGetActive(), first);
    frame->MDINext();
    EXPECT_EQ(frame->MDIGetActive(), second);
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);

    // Closing the active one activates the one active before it.
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
}

TEST_F(MdiTest, CommandsGoThroughTheActiveChildBeforeTheMainFrame) {
    ASSERT_TRUE(NewChild());
    const struct {
        UINT id;
        const char* takenBy;
    } rows[] = {
        {ID_TEST_EVERYWHERE, "view"},        {ID_TEST_DOCUMENT_UP, "document"}, {ID_TEST_FRAME_UP, "child frame"},
        {ID_TEST_MAIN_UP, "main frame"},     {ID_TEST_APP_ONLY, "app"},         {ID_TEST_UNHANDLED, "none"},
    };
    for (const auto& row : rows) EXPECT_EQ(Route(row.id), row.takenBy) << row.id;
}

TEST_F(MdiTest, TheSharedMenuListsTheWindowsAndTheFrameMenuComesBackWithoutChildren) {
    const HMENU own = ::pennaro::GetMenu(frame->GetSafeHwnd());
    CTestChildFrame* first = NewChild();
    ASSERT_TRUE(first);
    const HMENU shared = ::pennaro::GetMenu(frame->GetSafeHwnd());
    EXPECT_NE(shared, own);
    const HMENU window = frame->GetWindowMenuPopup(shared);
    ASSERT_TRUE(window);
    CTestChildFrame* second = NewChild();
    ASSERT_TRUE(second);
    EXPECT_EQ(::pennaro::GetMenu(frame->GetSafeHwnd()), shared);  // one menu for every document of the template
    const int count = GetMenuItemCount(window);
    ASSERT_GE(count, 3);
    EXPECT_EQ(GetMenuText(window, static_cast<UINT>(count - 2), MF_BYPOSITION), u"&1 MdiDoc1");
    EXPECT_EQ(GetMenuText(window, static_cast<UINT>(count - 1), MF_BYPOSITION), u"&2 MdiDoc2");
    EXPECT_TRUE(GetMenuState(window, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_CHECKED);
    // The list's command activates that window.
    frame->SendMessage(WM_COMMAND, GetMenuItemID(window, count - 2), 0);
    EXPECT_EQ(frame->MDIGetActive(), first);

    first->SendMessage(WM_CLOSE);
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    driver.RunUntilIdle();
    EXPECT_EQ(::pennaro::GetMenu(frame->GetSafeHwnd()), own);
}

TEST_F(MdiTest, CascadeAndTileArrangeTheChildren) {
    CTestChildFrame* first = NewChild();
    CTestChildFrame* second = NewChild();
    ASSERT_TRUE(first && second);
    CRect client;
    ::pennaro::GetClientRect(frame->m_hWndMDIClient, &client);
    frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
    CRect a, b;
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    frame->ScreenToClient(&a);
    EXPECT_FALSE(first->IsZoomed());
    EXPECT_EQ(a.Width(), client.Width() / 2);
    EXPECT_EQ(b.Width(), client.Width() - client.Width() / 2);
    EXPECT_EQ(a.Height(), client.Height());
    frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    EXPECT_EQ(b.left - a.left, kMdiCascadeStep);  // the active one last, one step on
    EXPECT_EQ(b.top - a.top, kMdiCascadeStep);
}

}  // namespace
}  // namespace pennaro::testing
