// Commands routed through view, document, frame and application; update
// handlers run as a popup menu opens; the idle loop; the exception net.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

// The application's frame, and the driver over its thread.
class FrameworkTest : public ::testing::Test {
protected:
    UiDriver driver;
    OpenTestApplication test;

    std::string Route(UINT id) {
        Log().clear();
        test.frame->SendMessage(WM_COMMAND, id, 0);
        return Log().empty() ? "none" : Log().front() + (Log().size() > 1 ? " +" : "");
    }
};

TEST_F(FrameworkTest, ACommandGoesToTheFirstLevelThatHandlesIt) {
    ASSERT_TRUE(test.frame);
    const struct {
        UINT id;
        const char* takenBy;
    } rows[] = {
        {ID_TEST_EVERYWHERE, "view"},       // view, document, frame and application all have it
        {ID_TEST_DOCUMENT_UP, "document"},  // document, frame, application
        {ID_TEST_FRAME_UP, "frame"},        // frame, application
        {ID_TEST_APP_ONLY, "app"},
        {ID_TEST_UNHANDLED, "none"},
    };
    for (const auto& row : rows) EXPECT_EQ(Route(row.id), row.takenBy) << row.id;
    // A range entry takes every id in it.
    EXPECT_EQ(Route(ID_TEST_AFTER_REMOVED), "frame range");
}

TEST_F(FrameworkTest, AnOnCmdMsgThatForwardsToAnInnerTargetGetsTheCommandFirst) {
    ASSERT_TRUE(test.frame);
    test.frame->forwardToInner = true;
    EXPECT_EQ(Route(ID_TEST_EVERYWHERE), "inner");
    EXPECT_EQ(Route(ID_TEST_INNER), "inner");
    EXPECT_EQ(Route(ID_TEST_DOCUMENT_UP), "document");  // the inner target has no handler: on as before
    test.frame->forwardToInner = false;
    EXPECT_EQ(Route(ID_TEST_INNER), "none");
}

TEST_F(FrameworkTest, AcceleratorsOfTheFrameGiveCommands) {
    ASSERT_TRUE(test.frame);
    test.frame->ShowWindow(SW_SHOW);
    test.view->SetFocus();
    driver.RunUntilIdle();
    Log().clear();
    driver.Key('E', ui_testing::kControl);
    driver.RunUntilIdle();
    EXPECT_EQ(Log(), (std::vector<std::string>{"view"}));
}

// The state of each item of the tracked popup, as text.
std::vector<std::string> Snapshot(HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        std::string line = ui_testing::Utf8(GetMenuText(menu, static_cast<UINT>(i), MF_BYPOSITION));
        if (state & MF_SEPARATOR) line = "-";
        if (state & MF_GRAYED) line += " grayed";
        if (state & MF_CHECKED) line += " checked";
        items.push_back(line);
    }
    return items;
}

TEST_F(FrameworkTest, UpdateHandlersSetTheItemsOfAPopupAsItOpens) {
    ASSERT_TRUE(test.frame);
    CMenu* bar = test.frame->GetMenu();
    ASSERT_TRUE(bar);
    CMenu* popup = bar->GetSubMenu(0);
    ASSERT_TRUE(popup);
    std::vector<std::string> shown;
    HMENU sub;
    driver.Script().OnPopupMenu([&](HMENU menu) {
        shown = Snapshot(menu);
        sub = GetSubMenu(menu, 5);
        EndMenu();
    });
    test.frame->ShowWindow(SW_SHOW);
    popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, test.frame);
    const std::vector<std::string> expected = {
        "Everywhere",         // a handler in the view: enabled
        "Unhandled grayed",   // no handler anywhere
        "-",
        "Checked grayed checked",
        "Relabelled grayed",  // relabelled, and disabled: it has no command handler
        "Sub",                // a sub-menu is never disabled for want of a handler
        "Remover",            // its handler took "Removed" out...
        "Last checked",       // ...and the items after it were still updated
        "Exit grayed",        // the framework's own id without a handler
    };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(test.frame->subMenuSeen);
    ASSERT_TRUE(sub);
    EXPECT_EQ(Snapshot(sub), (std::vector<std::string>{"First", "Second checked"}));
}

TEST_F(FrameworkTest, ADisabledMenuCommandIsNotRouted) {
    ASSERT_TRUE(test.frame);
    // The update handler of ID_TEST_CHECKED disables it: the command is eaten.
    EXPECT_EQ(Route(ID_TEST_CHECKED), "none");
    EXPECT_TRUE(test.frame->SendMessage(WM_COMMAND, ID_TEST_CHECKED, 0));
}

TEST_F(FrameworkTest, IdleCountsRunUntilOnIdleAnswersFalseAndRestartOnKickIdleButNotOnAStillMouse) {
    ASSERT_TRUE(test.frame);
    test.frame->ShowWindow(SW_SHOW);
    driver.RunUntilIdle();
    test.app.idleCounts.clear();
    PostMessage(test.frame->GetSafeHwnd(), WM_KICKIDLE, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(test.app.idleCounts, (std::vector<LONG>{0, 1, 2, 3, 4}));

    // A mouse move to where the mouse already is does not restart idle time.
    driver.MouseMove(test.view->GetSafeHwnd(), POINT{5, 5});
    driver.RunUntilIdle();
    test.app.idleCounts.clear();
    driver.MouseMove(test.view->GetSafeHwnd(), POINT{5, 5});
    driver.RunUntilIdle();
    EXPECT_TRUE(test.app.idleCounts.empty());
    driver.MouseMove(test.view->GetSafeHwnd(), POINT{6, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(test.app.idleCounts.front(), 0);
    // WM_PAINT does not either.
    test.app.idleCounts.clear();
    test.view->Invalidate();
    driver.RunUntilIdle();
    EXPECT_TRUE(test.app.idleCounts.empty());
}

TEST_F(FrameworkTest, AFileExceptionFromACommandReachesTheExceptionNetAndTheNextMessageIsHandled) {
    ASSERT_TRUE(test.frame);
    driver.Script().AnswerMessageBox(u"locked.tst", IDOK);
    // The net reports it and answers 1, as for a command handled.
    EXPECT_EQ(test.frame->SendMessage(WM_COMMAND, ID_TEST_THROW, 0), 1);
    EXPECT_EQ(Route(ID_TEST_EVERYWHERE), "view");
}

}  // namespace
}  // namespace pennaro::testing
