// Owner-drawn menu items in the framework: the owner window's measure and
// draw messages reach the menu object of the popup holding the item, and
// only that one.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

// A menu that measures its items 100 x 24 and logs what it is asked.
class CLoggingMenu : public CMenu {
public:
    explicit CLoggingMenu(std::string name) : name_(std::move(name)) {}
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        log.push_back("measure " + std::to_string(item->itemID));
        item->itemWidth = 100;
        item->itemHeight = 24;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override {
        log.push_back("draw " + std::to_string(item->itemID) + (item->itemAction == ODA_SELECT ? " select" : " entire"));
        // The item is drawn by the menu, in the popup's display list.
        CDC* dc = CDC::FromHandle(item->hDC);
        dc->TextOut(item->rcItem.left + 4, item->rcItem.top + 2, CString(name_.c_str()));
    }
    std::vector<std::string> log;

private:
    std::string name_;
};

class OwnerDrawnMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
        frame->m_bAutoMenuEnable = FALSE;  // the items have no handlers; they stay enabled
        SetActiveWindow(frame->GetSafeHwnd());  // keys reach the menu through the active window
        driver.RunUntilIdle();
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    UiDriver driver;
    CTestApp app;
    CFrameWnd* frame = nullptr;
};

TEST_F(OwnerDrawnMenusTest, EachMenuObjectMeasuresAndDrawsOnlyItsOwnItems) {
    CLoggingMenu styles("style");
    CLoggingMenu engines("engine");
    CLoggingMenu unrelated("other");
    ASSERT_TRUE(styles.CreatePopupMenu());
    ASSERT_TRUE(engines.CreatePopupMenu());
    ASSERT_TRUE(unrelated.CreatePopupMenu());
    styles.AppendMenu(MF_OWNERDRAW, 7001);
    styles.AppendMenu(MF_STRING, 7002, "Plain");
    styles.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 7003);
    engines.AppendMenu(MF_OWNERDRAW, 7101);
    unrelated.AppendMenu(MF_OWNERDRAW, 7201);
    styles.AppendMenu(MF_POPUP, engines.GetSafeHmenu().Value(), "Engines");

    // Down once, then into the engines' popup, which is chosen from.
    driver.Script().OnPopupMenu([&](HMENU) {
        EXPECT_EQ(styles.log, (std::vector<std::string>{"measure 7001", "measure 7003", "draw 7001 entire",
                                                        "draw 7003 entire"}));
        EXPECT_TRUE(engines.log.empty());  // not shown yet
        // The menu's drawing is in the popup's display list, at the measured rows.
        std::vector<DrawCommand> texts;
        for (const DrawCommand& c : RecordedDisplayList(TrackedMenuWindow()))
            if (c.kind == DrawCommand::Text && c.text == u"style") texts.push_back(c);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].rect.top, 2 + 2);
        EXPECT_EQ(texts[1].rect.top, 2 + 24 + kMenuItemHeight + 2);
        driver.Key(VK_DOWN);
        driver.Key(VK_UP);
        driver.Key(VK_RIGHT);
        driver.Key(VK_RETURN);
    });
    EXPECT_EQ(styles.TrackPopupMenu(TPM_RETURNCMD, 50, 50, frame), 7101);

    EXPECT_EQ(styles.log, (std::vector<std::string>{"measure 7001", "measure 7003", "draw 7001 entire",
                                                    "draw 7003 entire", "draw 7001 select", "draw 7001 select"}));
    EXPECT_EQ(engines.log, (std::vector<std::string>{"measure 7101", "draw 7101 entire", "draw 7101 select"}));
    EXPECT_TRUE(unrelated.log.empty());
    engines.Detach();  // the styles' menu holds it and destroys it
}

}  // namespace
}  // namespace pennaro::testing
