// Tracking popup menus.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PopupMenus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kAlt;
using ui_testing::UiDriver;

constexpr UINT kCut = 5300;
constexpr UINT kCopy = 5301;
constexpr UINT kPaste = 5302;
constexpr UINT kDeep = 5310;

class PopupMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = ownerClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(owner_);
        SetActiveWindow(owner_);
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_STRING, kCut, u"Cu&t\tCtrl+X");
        AppendMenu(menu_, MF_STRING, kCopy, u"&Copy\tCtrl+C");
        AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
        const HMENU more = CreatePopupMenu();
        AppendMenu(more, MF_STRING, kDeep, u"&Deep");
        AppendMenu(menu_, MF_POPUP, more.Value(), u"&More");
        AppendMenu(menu_, MF_STRING | MF_GRAYED, kPaste, u"&Paste");
        ownerClass_.Clear();
    }
    void TearDown() override {
        DestroyMenu(menu_);
        DestroyWindow(owner_);
    }

    BOOL Track(UINT flags = 0) { return TrackPopupMenu(menu_, flags, 100, 100, 0, owner_, nullptr); }

    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> commands;
        for (const auto& r : ownerClass_.Log({WM_COMMAND})) commands.push_back(r.wParam);
        return commands;
    }

    UiDriver driver_;
    RecordingClass ownerClass_{u"MenuOwner"};
    HWND owner_;
    HMENU menu_;
};

TEST_F(PopupMenusTest, TheScriptChoosesACommand) {
    driver_.Script().ChooseFromPopupMenu(kCopy);
    EXPECT_TRUE(Track());
    driver_.RunUntilIdle();
    const auto log = ownerClass_.Log({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].message, WM_ENTERMENULOOP);
    EXPECT_EQ(log[1].message, WM_INITMENUPOPUP);
    EXPECT_EQ(log[1].wParam, menu_.Value());
    EXPECT_EQ(log[2].message, WM_EXITMENULOOP);
    EXPECT_EQ(log[3].message, WM_COMMAND);
    EXPECT_EQ(log[3].wParam, kCopy);
    // The highlight was announced, then the close.
    const auto selects = ownerClass_.Log({WM_MENUSELECT});
    ASSERT_GE(selects.size(), 2u);
    EXPECT_EQ(selects.front().wParam & 0xFFFF, kCopy);
    EXPECT_EQ(selects.back().wParam, WPARAM{0xFFFF} << 16);
    EXPECT_FALSE(TrackedMenuWindow());
}

TEST_F(PopupMenusTest, ReturnCommandAnswersTheCommandAndSendsNothing) {
    struct Row {
        const char* name;
        UINT choose;
        UINT flags;
        BOOL expected;
        std::vector<WPARAM> commands;
    };
    const Row rows[] = {
        {"returned", kCopy, TPM_RETURNCMD, static_cast<BOOL>(kCopy), {}},
        {"cancel with TPM_RETURNCMD gives 0", 0, TPM_RETURNCMD, 0, {}},
        {"cancel without: tracked, no command", 0, 0, TRUE, {}},
        {"a popup's item", kDeep, TPM_RETURNCMD, static_cast<BOOL>(kDeep), {}},
        {"a popup's item as a command", kDeep, TPM_RIGHTBUTTON, TRUE, {kDeep}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ownerClass_.Clear();
        driver_.Script().ChooseFromPopupMenu(row.choose);
        EXPECT_EQ(Track(row.flags), row.expected);
        driver_.RunUntilIdle();
        EXPECT_EQ(Commands(), row.commands);
    }
    // The popup on the way was opened as a user would open it.
    const auto inits = ownerClass_.Log({WM_INITMENUPOPUP});
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].wParam, GetSubMenu(menu_, 3).Value());
    EXPECT_EQ(inits[1].lParam, 3);
}

TEST_F(PopupMenusTest, AGrayedItemCannotBeChosen) {
    driver_.Script().ChooseFromPopupMenu(kPaste);
    BOOL answer = -1;
    EXPECT_NONFATAL_FAILURE(answer = Track(TPM_RETURNCMD), "no such enabled item");
    EXPECT_EQ(answer, 0);
    BOOL unscripted = -1;
    EXPECT_NONFATAL_FAILURE(unscripted = Track(TPM_RETURNCMD), "unscripted popup menu");
    EXPECT_EQ(unscripted, 0);
}

TEST_F(PopupMenusTest, KeyboardNavigation) {
    struct Row {
        const char* name;
        std::vector<std::pair<UINT, unsigned>> keys;
        BOOL expected;
    };
    const Row rows[] = {
        {"down twice and Enter", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, static_cast<BOOL>(kCopy)},
        {"up wraps past the separator to the last", {{VK_UP, 0}, {VK_UP, 0}, {VK_RETURN, 0}}, 0},
        {"a mnemonic chooses", {{'C', 0}}, static_cast<BOOL>(kCopy)},
        {"a mnemonic opens a popup, another chooses in it", {{'M', 0}, {'D', 0}}, static_cast<BOOL>(kDeep)},
        {"Right opens, Enter chooses", {{VK_UP, 0}, {VK_UP, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}, static_cast<BOOL>(kDeep)},
        {"Esc cancels", {{VK_DOWN, 0}, {VK_ESCAPE, 0}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        driver_.Script().OnPopupMenu([&](HMENU menu) {
            EXPECT_EQ(menu, menu_);
            for (const auto& [key, modifiers] : row.keys) driver_.Key(key, modifiers);
        });
        // "up wraps" ends on the grayed item: Enter there beeps and the menu
        // stays, so the script closes it.
        if (row.expected == 0 && row.keys.back().first == VK_RETURN) driver_.Script().ChooseFromPopupMenu(0);
        EXPECT_EQ(Track(TPM_RETURNCMD), row.expected);
    }
}

TEST_F(PopupMenusTest, MouseAndPlacement) {
    RECT shown{};
    driver_.Script().OnPopupMenu([&](HMENU) {
        const HWND window = TrackedMenuWindow();
        GetWindowRect(window, &shown);
        // The second item: below the top margin and the first item.
        driver_.Click(window, POINT{20, 2 + kMenuItemHeight + 5});
    });
    EXPECT_EQ(Track(TPM_RETURNCMD), static_cast<BOOL>(kCopy));
    EXPECT_EQ(shown.left, 100);
    EXPECT_EQ(shown.top, 100);
    // A click outside cancels.
    driver_.Script().OnPopupMenu([&](HMENU) { EXPECT_TRUE(driver_.Click(owner_, POINT{10, 10})); });
    EXPECT_EQ(Track(TPM_RETURNCMD), 0);
    // Right alignment and an area to keep clear.
    TPMPARAMS params;
    params.rcExclude = RECT{50, 90, 150, 110};
    driver_.Script().OnPopupMenu([&](HMENU) {
        GetWindowRect(TrackedMenuWindow(), &shown);
        EndMenu();
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_VERTICAL, 100, 100, owner_, &params), 0);
    EXPECT_EQ(shown.top, 110);
    driver_.Script().OnPopupMenu([&](HMENU) {
        GetWindowRect(TrackedMenuWindow(), &shown);
        EndMenu();
    });
    EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_RIGHTALIGN, 300, 100, owner_, nullptr), 0);
    EXPECT_EQ(shown.right, 300);
}

TEST_F(PopupMenusTest, NoNotifySendsNothing) {
    driver_.Script().ChooseFromPopupMenu(kCut);
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_NONOTIFY), static_cast<BOOL>(kCut));
    EXPECT_TRUE(ownerClass_.Log({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}).empty());
    // Bad arguments are refused without tracking.
    EXPECT_FALSE(TrackPopupMenu(HMENU{12345}, 0, 0, 0, 0, owner_, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, HWND{}, nullptr));
    EXPECT_FALSE(EndMenu());
    EXPECT_FALSE(ChooseMenuCommand(kCut));
}


class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = windowClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(window_);
        const HMENU bar = CreateMenu();
        const HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, u"&Open");
        AppendMenu(file, MF_STRING, 102, u"E&xit");
        const HMENU edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING, 201, u"&Undo");
        AppendMenu(bar, MF_POPUP, file.Value(), u"&File");
        AppendMenu(bar, MF_POPUP, edit.Value(), u"&Edit");
        AppendMenu(bar, MF_STRING, 301, u"&Help");
        ASSERT_TRUE(SetMenu(window_, bar));
        SetActiveWindow(window_);
        SetFocus(window_);
        driver_.RunUntilIdle();
        windowClass_.Clear();
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
    }

    UiDriver driver_;
    RecordingClass windowClass_{u"MenuBarWindow"};
    HWND window_;
};

TEST_F(MenuBarTest, TheKeyboardTracksTheBarAndEndsInACommand) {
    using Keys = std::vector<std::pair<UINT, unsigned>>;
    constexpr UINT kF10 = 0x79;
    struct Row {
        const char* name;
        Keys start;     // what opens the bar
        Keys inMenu;    // what the script presses while it is tracked
        UINT message;   // what the window gets at the end
        WPARAM command;
    };
    const Row rows[] = {
        {"Alt+letter opens its popup", {{'F', kAlt}}, {{VK_RETURN, 0}}, WM_COMMAND, 101},
        {"Alt alone highlights the bar", {{VK_MENU, 0}}, {{VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, WM_COMMAND, 201},
        {"F10 too", {{kF10, 0}}, {{VK_RETURN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, WM_COMMAND, 102},
        {"Right in a popup goes to the next one", {{'F', kAlt}}, {{VK_RIGHT, 0}, {VK_RETURN, 0}}, WM_COMMAND, 201},
        {"a command on the bar itself", {{'H', kAlt}}, {}, WM_COMMAND, 301},
        {"a letter within the bar", {{VK_MENU, 0}}, {{'E', 0}, {'U', 0}}, WM_COMMAND, 201},
        {"Alt+Space opens the system menu", {{VK_SPACE, kAlt}}, {{'N', 0}}, WM_SYSCOMMAND, SC_MINIMIZE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        windowClass_.Clear();
        if (!row.inMenu.empty()) {
            driver_.Script().OnPopupMenu([&](HMENU) {
                for (const auto& [key, modifiers] : row.inMenu) driver_.Key(key, modifiers);
            });
        }
        for (const auto& [key, modifiers] : row.start) driver_.Key(key, modifiers);
        driver_.RunUntilIdle();
        const auto ends = windowClass_.Log({WM_COMMAND, WM_SYSCOMMAND});
        ASSERT_FALSE(ends.empty());
        EXPECT_EQ(ends.back().message, row.message);
        EXPECT_EQ(ends.back().wParam & 0xFFFF, row.command);
        const auto loop = windowClass_.Log({WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP});
        ASSERT_EQ(loop.size(), 3u);
        EXPECT_EQ(loop[0].message, WM_ENTERMENULOOP);
        EXPECT_EQ(loop[0].wParam, static_cast<WPARAM>(FALSE));
        EXPECT_EQ(loop[1].message, WM_INITMENU);
        EXPECT_EQ(loop[2].message, WM_EXITMENULOOP);
        if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    }
    EXPECT_TRUE(IsWindow(window_));
}

TEST_F(MenuBarTest, TheScriptChoosesFromTheBarAndAnUnknownLetterOpensNothing) {
    driver_.Script().ChooseFromPopupMenu(201);
    driver_.Key(VK_MENU);
    driver_.RunUntilIdle();
    const auto commands = windowClass_.Log({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 201u);
    const auto popups = windowClass_.Log({WM_INITMENUPOPUP});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].lParam, 1);  // the Edit popup, second on the bar
    windowClass_.Clear();
    const int beeps = MessageBeepCount();
    driver_.Key('Q', kAlt);
    driver_.RunUntilIdle();
    EXPECT_TRUE(windowClass_.Log({WM_ENTERMENULOOP, WM_COMMAND}).empty());
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

}  // namespace
}  // namespace pennaro
