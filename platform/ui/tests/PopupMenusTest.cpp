// Tracking popup menus.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/TextLayout.h"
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

// Builds one menu that the tests address by position as well as by command: 0 Cut, 1 Copy, 2 the
// separator, 3 More with Deep inside, 4 Paste. Adding or moving an item changes the positions and
// the number of arrow keys the tests count on.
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
        // Creating and activating the owner has already sent it messages, so the log is emptied
        // last and a test sees just what tracking sends.
        ownerClass_.Clear();
    }
    void TearDown() override {
        DestroyMenu(menu_);
        DestroyWindow(owner_);
    }

    // Tracking is modal: the call returns after the menu has closed, so whatever is to happen in
    // the menu must be given to the driver's script beforehand. MouseAndPlacement compares the
    // window's corner with the fixed point 100, 100.
    BOOL Track(UINT flags = 0) { return TrackPopupMenu(menu_, flags, 100, 100, 0, owner_, nullptr); }

    // Gives the wParam of the WM_COMMAND messages logged since the last Clear, in order of
    // arrival. Run the driver until idle first, or a command still in the queue is missed.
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
    // The low word of WM_MENUSELECT's wParam is the item and the high word its flags, hence the
    // mask. The closing message has flags 0xFFFF and item 0, which makes wParam 0xFFFF0000.
    EXPECT_EQ(selects.front().wParam & 0xFFFF, kCopy);
    EXPECT_EQ(selects.back().wParam, WPARAM{0xFFFF} << 16);
    EXPECT_FALSE(TrackedMenuWindow());
}

// TPM_RETURNCMD moves the answer from a WM_COMMAND message into the return value, where 0 means
// that nothing was chosen. Without the flag the return value is TRUE for a cancelled menu as well,
// and the missing command is what tells a cancel from a choice.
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
    // The Clear at the head of the loop leaves the last row's messages alone here. Choosing kDeep
    // opens two popups, menu_ and then More, whose position is 3 because the separator at 2 is
    // counted like an item.
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].wParam, GetSubMenu(menu_, 3).Value());
    EXPECT_EQ(inits[1].lParam, 3);
}

// The driver reports a choice it cannot make as a test failure, so the test expects that failure
// and checks that tracking still returns. The variables start at -1, so a 0 must have come from
// Track.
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
    // The highlight starts on nothing, so two Downs pass Cut and stop on Copy. Up starts from the
    // bottom: two of them reach More, which Right then opens with Deep highlighted, ready for
    // Enter.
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
        // The handler holds row by reference, which works because Track runs it before the
        // iteration ends. The handle it gets is the outer menu, also in rows that go on to open
        // More.
        driver_.Script().OnPopupMenu([&](HMENU menu) {
            EXPECT_EQ(menu, menu_);
            for (const auto& [key, modifiers] : row.keys) driver_.Key(key, modifiers);
        });
        // "up wraps" ends on the grayed item: Enter there beeps and the menu
        // stays, so the script closes it.
        if (row.expected == 0 && row.keys.back().first == VK_RETURN) driver_.Script().ChooseFromPopupMenu(0);
        // The Esc row also expects 0 but closes its own menu, so it gets no second script step; a
        // step left over would be waiting for the next row's menu.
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
    // The rectangle surrounds the point 100, 100, so a menu opened there would cover part of it.
    // With TPM_VERTICAL the menu moves down to the rectangle's bottom edge, and its top becomes
    // 110 instead of 100.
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

// What an owner was asked to measure and draw.
struct OwnerDrawLog {
    // Copies taken before the handler fills in the size, so they show what the owner was asked,
    // not its answer.
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Flattens the draw requests into one string so that a test can compare order, action and
    // states at once, for example "6001 entire checked; ". Any action other than ODA_DRAWENTIRE is
    // written as select, and states appear in the order tested here.
    std::string Draws() const {
        std::string out;
        for (const DRAWITEMSTRUCT& d : drawn) {
            out += std::to_string(d.itemID) + (d.itemAction == ODA_DRAWENTIRE ? " entire" : " select");
            if (d.itemState & ODS_SELECTED) out += " selected";
            if (d.itemState & ODS_GRAYED) out += " grayed";
            if (d.itemState & ODS_DISABLED) out += " disabled";
            if (d.itemState & ODS_CHECKED) out += " checked";
            out += "; ";
        }
        return out;
    }
};

// Each owner-drawn item measures 50 + 10n wide and 20 + n high (n from 1).
void MeasureAndRecord(RecordingClass& owner, OwnerDrawLog& log) {
    // Both handlers keep a reference to log, so a menu using them has to be tracked while that log
    // is in scope.
    owner.On(WM_MEASUREITEM, [&log](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Recorded first, so the new size of the vector is this item's n: the first item gets 60
        // by 21 and the third 80 by 23. A repeated request would raise n and show up as a wrong
        // size.
        log.measured.push_back(*measure);
        const UINT n = static_cast<UINT>(log.measured.size());
        measure->itemWidth = 50 + 10 * n;
        measure->itemHeight = 20 + n;
        return TRUE;
    });
    owner.On(WM_DRAWITEM, [&log](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        log.drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    });
}

TEST_F(PopupMenusTest, OwnerDrawnItemsAreMeasuredOnceThenDrawnWithTheirStates) {
    const HMENU menu = CreatePopupMenu();
    constexpr ULONG_PTR kData = 0x123456789ULL;  // wider than 32 bits
    // Ids and data run in step: item 6000 + n carries kData + n, which lets the loops below work
    // out the expected data from the id.
    AppendMenu(menu, MF_OWNERDRAW | MF_CHECKED, 6001, nullptr, kData + 1);
    AppendMenu(menu, MF_OWNERDRAW, 6002, nullptr, kData + 2);
    AppendMenu(menu, MF_OWNERDRAW | MF_GRAYED, 6003, nullptr, kData + 3);
    OwnerDrawLog log;
    MeasureAndRecord(ownerClass_, log);
    RECT shown{};
    std::size_t drawnBeforeKeys = 0;
    driver_.Script().OnPopupMenu([&](HMENU) {
        GetWindowRect(TrackedMenuWindow(), &shown);
        drawnBeforeKeys = log.drawn.size();
        driver_.Key(VK_DOWN);
        driver_.Key(VK_DOWN);
        driver_.Key(VK_RETURN);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 6002);

    ASSERT_EQ(log.measured.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(log.measured[i].CtlType, ODT_MENU);
        EXPECT_EQ(log.measured[i].itemID, 6001 + i);
        EXPECT_EQ(log.measured[i].itemData, kData + 1 + i);
    }
    // Widths 60, 70, 80 and the check-mark column; heights 21 + 22 + 23 and the margins.
    EXPECT_EQ(shown.right - shown.left, 80 + kMenuCheckColumn);
    EXPECT_EQ(shown.bottom - shown.top, 4 + 21 + 22 + 23);
    EXPECT_EQ(drawnBeforeKeys, 3u);
    // After the full paint, the first Down redraws 6001 as selected. The second redraws two items,
    // 6001 without the highlight and 6002 with it, which makes six draws; Enter adds none. The
    // check mark stays in 6001's state throughout.
    EXPECT_EQ(log.Draws(),
              "6001 entire checked; 6002 entire; 6003 entire grayed; "
              "6001 select selected checked; 6001 select checked; 6002 select selected; ");
    ASSERT_EQ(log.drawn.size(), 6u);
    EXPECT_EQ(log.drawn[0].rcItem.top, 2);
    EXPECT_EQ(log.drawn[1].rcItem.top, 2 + 21);
    EXPECT_EQ(log.drawn[2].rcItem.top, 2 + 21 + 22);
    EXPECT_EQ(log.drawn[2].rcItem.bottom, 2 + 21 + 22 + 23);
    EXPECT_EQ(log.drawn[1].rcItem.left, 2);
    for (const DRAWITEMSTRUCT& d : log.drawn) {
        EXPECT_EQ(d.CtlType, ODT_MENU);
        EXPECT_EQ(d.hwndItem.Value(), menu.Value());
        EXPECT_EQ(d.itemData, kData + (d.itemID - 6000));
    }
    DestroyMenu(menu);
}

// MF_MENUBARBREAK begins a column with a bar before it, MF_MENUBREAK one without. Columns sit side
// by side: their widths add up, while the tallest column decides the height.
TEST_F(PopupMenusTest, ABarBreakStartsAColumnAsWideAsItsItems) {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 6001, nullptr);
    AppendMenu(menu, MF_OWNERDRAW, 6002, nullptr);
    AppendMenu(menu, MF_OWNERDRAW | MF_MENUBARBREAK, 6003, nullptr);
    AppendMenu(menu, MF_STRING | MF_MENUBREAK, 6004, u"Text");
    OwnerDrawLog log;
    MeasureAndRecord(ownerClass_, log);
    RECT shown{};
    HWND window{};
    driver_.Script().OnPopupMenu([&](HMENU) {
        window = TrackedMenuWindow();
        GetWindowRect(window, &shown);
        EndMenu();
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    // Columns: 70 + 16 (items 1, 2), a bar, 80 + 16 (item 3), then the text item.
    const LONG textWidth = 40 + font_metrics::TextWidth(FontRecord(GetStockFont(DEFAULT_GUI_FONT)), u"Text");
    EXPECT_EQ(shown.right - shown.left, 86 + kMenuBarBreakWidth + 96 + textWidth);
    // The first column is the tallest, 21 + 22 against 23 for item 3, so the window is 47 high
    // with its margins.
    EXPECT_EQ(shown.bottom - shown.top, 4 + 21 + 22);
    ASSERT_EQ(log.drawn.size(), 3u);
    EXPECT_EQ(log.drawn[2].rcItem.left, 2 + 86 + kMenuBarBreakWidth);
    EXPECT_EQ(log.drawn[2].rcItem.right, 2 + 86 + kMenuBarBreakWidth + 96);
    EXPECT_EQ(log.drawn[2].rcItem.top, 2);
    EXPECT_EQ(log.drawn[1].rcItem.right, 2 + 86);
    DestroyMenu(menu);
}

TEST_F(PopupMenusTest, CheckMarkAndItemBitmapsAreDrawnInTheCheckColumnAndWidenIt) {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING | MF_CHECKED, 6001, u"Bold");
    AppendMenu(menu, MF_STRING, 6002, u"Italic");
    AppendMenu(menu, MF_STRING, 6003, u"Engine");
    const HBITMAP mark = CreateBitmap(12, 12, 1, 1, nullptr);
    const HBITMAP engine = CreateBitmap(24, 20, 1, 32, nullptr);
    // Checked: the mark; unchecked: nothing, as no unchecked bitmap is set.
    ASSERT_TRUE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, HBITMAP{}, mark));
    // 6002 is given a checked bitmap but is not checked, so its row must draw no bitmap; that
    // leaves two blits below, the mark and the engine.
    ASSERT_TRUE(SetMenuItemBitmaps(menu, 6002, MF_BYCOMMAND, HBITMAP{}, mark));
    MENUITEMINFO info;
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = engine;
    ASSERT_TRUE(SetMenuItemInfo(menu, 6003, FALSE, &info));
    MENUITEMINFO read;
    read.fMask = MIIM_BITMAP | MIIM_CHECKMARKS;
    ASSERT_TRUE(GetMenuItemInfo(menu, 6002, FALSE, &read));
    EXPECT_EQ(read.hbmpChecked, mark);
    EXPECT_EQ(read.hbmpUnchecked, HBITMAP{});
    EXPECT_EQ(read.hbmpItem, HBITMAP{});

    std::vector<DrawCommand> blits;
    std::vector<DrawCommand> texts;
    RECT shown{};
    driver_.Script().OnPopupMenu([&](HMENU) {
        GetWindowRect(TrackedMenuWindow(), &shown);
        // The list belongs to the menu's window and has to be read before EndMenu closes it.
        for (const DrawCommand& c : RecordedDisplayList(TrackedMenuWindow())) {
            if (c.kind == DrawCommand::Blit) blits.push_back(c);
            if (c.kind == DrawCommand::Text) texts.push_back(c);
        }
        EndMenu();
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    // Rows of 18, 18 and 22 (the engine's bitmap and a pixel above and below).
    EXPECT_EQ(shown.bottom - shown.top, 4 + 18 + 18 + 22);
    ASSERT_EQ(blits.size(), 2u);
    // The first row's column starts at x 4 (item 2, margin 2) and the row at y 2. A 12-pixel mark
    // leaves (16 - 12) / 2 = 2 at the side and (18 - 12) / 2 = 3 above, giving 6, 5.
    EXPECT_EQ(blits[0].rect, (RECT{6, 5, 18, 17}));  // centred in the 16-pixel column of the first row
    EXPECT_EQ(blits[1].rect, (RECT{4, 39, 28, 59}));  // the third row's column is 24 wide
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rect.left, 2 + 2 + 16);  // the item, its margin, the column
    EXPECT_EQ(texts[2].rect.left, 2 + 2 + 24);  // the text moves past the wider bitmap
    DestroyMenu(menu);
    DeleteObject(mark);
    DeleteObject(engine);
}

TEST_F(PopupMenusTest, NoNotifySendsNothing) {
    driver_.Script().ChooseFromPopupMenu(kCut);
    // TPM_NONOTIFY silences the owner messages, but the choice still comes back as the return
    // value.
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_NONOTIFY), static_cast<BOOL>(kCut));
    EXPECT_TRUE(ownerClass_.Log({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}).empty());
    // Bad arguments are refused without tracking.
    EXPECT_FALSE(TrackPopupMenu(HMENU{12345}, 0, 0, 0, 0, owner_, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, HWND{}, nullptr));
    EXPECT_FALSE(EndMenu());
    EXPECT_FALSE(ChooseMenuCommand(kCut));
}


// The bar holds File (Open 101, Exit 102), Edit (Undo 201) and Help, which is a command (301) with
// no popup. The window is made active and focused so that the driver's keys reach it and start the
// bar.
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
    // A popup opened from the keyboard has its first item highlighted: after Alt+F, Enter alone
    // gives 101, and in the F10 row Enter opens File, Down moves on to Exit and Enter gives 102.
    // Right inside File's popup moves to Edit's, again on its first item, 201.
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
        // Help's row ends in its command without any keys pressed in a menu, so it queues no step;
        // an unused step would stay for the next row's menu.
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
        // WM_INITMENU comes once per loop, however many popups a row visits, and the system menu
        // runs through the same three messages. FALSE in wParam says that the loop was not started
        // by TrackPopupMenu.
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
    // The test compares with a count taken just before the key, so earlier beeps do not matter. Q
    // is the mnemonic of none of File, Edit and Help, hence one beep and no menu loop.
    const int beeps = MessageBeepCount();
    driver_.Key('Q', kAlt);
    driver_.RunUntilIdle();
    EXPECT_TRUE(windowClass_.Log({WM_ENTERMENULOOP, WM_COMMAND}).empty());
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

}  // namespace
}  // namespace pennaro
