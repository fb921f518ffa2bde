// Menus, a window's menu bar and system menu, and accelerator tables.
#include <gtest/gtest.h>

#include <functional>

#include "WindowTestSupport.h"
#include "platform/sync/LastError.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Input.h"
#include "platform/ui/LoopStep.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using testing::Received;
using testing::RecordingClass;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// Checks menus, a window's menu bar and accelerator translation through the values, messages and
// error codes that the calls give back. The menu tests share one small tree in which the bar owns
// its popups once they are appended, so destroying the bar, or the window carrying it, ends the
// whole tree. The accelerator tests put that bar on a recording window, offer each queued message
// to the table before ordinary dispatch, and compare what the window received. The all-ones
// constant here is the answer expected when an item has no command id or cannot be found.
constexpr UINT kUnknown = static_cast<UINT>(-1);

// The values run on from 100 to 106, and the order matters: the radio test passes kCut to kPaste
// as a range. kWrap is in none of the fixture's menus; one test gives it to a former separator and
// the accelerator table uses it as a command without an item.
enum Command : UINT { kNew = 100, kOpen, kSave, kCut, kCopy, kPaste, kWrap };

// File: New, Open, -, Save; Edit: Cut, Copy, Paste (half-width katakana).
struct Fixture {
    // Nothing here destroys the menus. A test must destroy the bar itself or hand it to a window
    // that will.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();
    // ASSERT_ macros cannot be used in a constructor, so a failed append is reported and the test
    // still runs on.
    Fixture() {
        EXPECT_TRUE(AppendMenu(file, MF_STRING, kNew, u"&New"));
        EXPECT_TRUE(AppendMenu(file, MF_STRING, kOpen, u"&Open..."));
        // The separator takes a position of its own, which puts Save at 3, not 2.
        EXPECT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenu(file, MF_STRING, kSave, u"&Save\tCtrl+S"));
        EXPECT_TRUE(AppendMenu(edit, MF_STRING, kCut, u"\uFF76\uFF6F\uFF84"));
        // Copy starts out grayed; the state checks and the grayed accelerator test depend on it.
        EXPECT_TRUE(AppendMenu(edit, MF_STRING | MF_GRAYED, kCopy, u"\uFF7A\uFF8B\uFF9F\uFF70"));
        EXPECT_TRUE(AppendMenu(edit, MF_STRING, kPaste, u"\uFF8E\uFF9F\uFF70\uFF7D\uFF84"));
        // With MF_POPUP the id argument carries the popup's handle, so the entry has no command id
        // of its own.
        EXPECT_TRUE(AppendMenu(bar, MF_POPUP, static_cast<UINT_PTR>(file.Value()), u"&File"));
        EXPECT_TRUE(AppendMenu(bar, MF_POPUP, static_cast<UINT_PTR>(edit.Value()), u"&Edit"));
    }
};

// A lookup by command starts at the bar and goes down into its popups, while a lookup by position
// stays in the menu it is given.
TEST(Menus, ItemsAreFoundByPositionAndByCommandThroughPopups) {
    Fixture m;
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
    EXPECT_EQ(GetSubMenu(m.bar, 1), m.edit);
    EXPECT_EQ(GetMenuItemID(m.file, 0), static_cast<UINT>(kNew));
    EXPECT_EQ(GetMenuItemID(m.file, 2), 0u);        // a separator
    EXPECT_EQ(GetMenuItemID(m.bar, 0), kUnknown);   // a popup
    EXPECT_EQ(GetMenuItemID(m.file, 9), kUnknown);  // none there
    // For a popup the item count sits above the low eight bits: File has four items with its
    // separator, giving 4 << 8, or 1024, plus the popup flag.
    EXPECT_EQ(GetMenuState(m.bar, 0, MF_BYPOSITION), (4u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(m.bar, kCopy, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m.file, 2, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(m.bar, 555, MF_BYCOMMAND), kUnknown);
    EXPECT_EQ(GetMenuText(m.bar, kPaste, MF_BYCOMMAND), u"\uFF8E\uFF9F\uFF70\uFF7D\uFF84");
    // Room for four units means three of text and the terminator, and the count returned leaves
    // the terminator out.
    char16_t small[4];
    EXPECT_EQ(GetMenuString(m.bar, kSave, small, 4, MF_BYCOMMAND), 3);
    EXPECT_EQ(std::u16string(small), u"&Sa");
    // Without a buffer the call measures the text: five units for "&Save", one for the tab and six
    // for "Ctrl+S" make 12.
    EXPECT_EQ(GetMenuString(m.bar, kSave, nullptr, 0, MF_BYCOMMAND), 12);
    EXPECT_EQ(GetMenuItemCount(HMENU{12345}), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    DestroyMenu(m.bar);
}

// The steps share one fixture and run in order, so a later step sees what earlier ones left: New
// is unchecked in the third step because the first checked it.
TEST(Menus, CheckingAndGrayingByPositionAndByCommand) {
    Fixture m;
    struct Step {
        const char* what;
        // Held as a function so that the change happens inside the loop, just before its own
        // read-back, and not while the table is being built.
        std::function<DWORD()> change;
        DWORD answer;  // the previous state
        HMENU menu;    // where the item is read back
        UINT item;
        UINT flags;
        UINT state;
    };
    // Most changes made by one way of addressing are read back by the other, which shows that both
    // reach the same item. Disabling Edit leaves its count of three in the state, and the unknown
    // command 999 must leave New as it was.
    const Step steps[] = {
        {"check New by command", [&] { return CheckMenuItem(m.bar, kNew, MF_BYCOMMAND | MF_CHECKED); },
         MF_UNCHECKED, m.bar, kNew, MF_BYCOMMAND, MF_CHECKED},
        {"check Open by position", [&] { return CheckMenuItem(m.file, 1, MF_BYPOSITION | MF_CHECKED); },
         MF_UNCHECKED, m.bar, kOpen, MF_BYCOMMAND, MF_CHECKED},
        {"uncheck New by position", [&] { return CheckMenuItem(m.file, 0, MF_BYPOSITION | MF_UNCHECKED); },
         MF_CHECKED, m.file, 0, MF_BYPOSITION, 0},
        {"gray Save by command", [&] { return DWORD(EnableMenuItem(m.bar, kSave, MF_BYCOMMAND | MF_GRAYED)); },
         MF_ENABLED, m.file, 3, MF_BYPOSITION, MF_GRAYED},
        {"enable Copy by position", [&] { return DWORD(EnableMenuItem(m.edit, 1, MF_BYPOSITION | MF_ENABLED)); },
         MF_GRAYED, m.bar, kCopy, MF_BYCOMMAND, 0},
        {"disable the Edit popup", [&] { return DWORD(EnableMenuItem(m.bar, 1, MF_BYPOSITION | MF_DISABLED)); },
         MF_ENABLED, m.bar, 1, MF_BYPOSITION, (3u << 8) | MF_POPUP | MF_DISABLED},
        {"no such command", [&] { return CheckMenuItem(m.bar, 999, MF_CHECKED); }, static_cast<DWORD>(-1),
         m.bar, kNew, MF_BYCOMMAND, 0},
    };
    for (const Step& s : steps) {
        // The change has to run before the state is read.
        EXPECT_EQ(s.change(), s.answer) << s.what;
        EXPECT_EQ(GetMenuState(s.menu, s.item, s.flags), s.state) << s.what;
    }
    // Radio marks: one of Cut..Paste.
    ASSERT_TRUE(CheckMenuRadioItem(m.bar, kCut, kPaste, kCopy, MF_BYCOMMAND));
    // The second call moves the mark from Copy to Paste, this time addressing the popup by
    // position.
    ASSERT_TRUE(CheckMenuRadioItem(m.edit, 0, 2, 2, MF_BYPOSITION));
    // Only the check bit is looked at, which leaves open whether Copy keeps its radio type.
    EXPECT_EQ(GetMenuState(m.edit, kCopy, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(m.edit, kPaste, MF_BYCOMMAND), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_FALSE(CheckMenuRadioItem(m.bar, kNew, kPaste, kCut, MF_BYCOMMAND));  // two menus
    DestroyMenu(m.bar);
}

TEST(Menus, ModifyRelabelsRemoveKeepsAPopupAliveDeleteDestroysIt) {
    Fixture m;
    // The flags given replace the item's state as well as its text, so Open comes out checked.
    ASSERT_TRUE(ModifyMenu(m.bar, kOpen, MF_BYCOMMAND | MF_STRING | MF_CHECKED, kOpen, u"&Open File..."));
    EXPECT_EQ(GetMenuText(m.file, 1, MF_BYPOSITION), u"&Open File...");
    EXPECT_EQ(GetMenuState(m.file, 1, MF_BYPOSITION), MF_CHECKED);
    ASSERT_TRUE(ModifyMenu(m.file, 2, MF_BYPOSITION | MF_STRING, kWrap, u"&Wrap"));  // the separator
    EXPECT_EQ(GetMenuItemID(m.file, 2), static_cast<UINT>(kWrap));
    // The new separator goes in front of Save, which is found by command from its own menu. The
    // order is then New, Open, Wrap, separator, Save, so Save moves from 3 to 4.
    ASSERT_TRUE(InsertMenu(m.file, kSave, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuItemID(m.file, 4), static_cast<UINT>(kSave));

    // Removing only detaches the popup: the handle stays valid, but the bar will no longer destroy
    // it.
    ASSERT_TRUE(RemoveMenu(m.bar, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(m.bar), 1);
    EXPECT_TRUE(IsMenu(m.edit));
    EXPECT_EQ(GetMenuState(m.bar, kCut, MF_BYCOMMAND), kUnknown);  // no longer reached
    // Taken out, it may go elsewhere; a popup held already may not.
    EXPECT_FALSE(AppendMenu(m.file, MF_POPUP, static_cast<UINT_PTR>(m.file.Value()), u"Self"));
    // Edit now hangs under File, so Cut is reached from the bar through two levels.
    ASSERT_TRUE(AppendMenu(m.file, MF_POPUP, static_cast<UINT_PTR>(m.edit.Value()), u"&Edit"));
    EXPECT_FALSE(AppendMenu(m.bar, MF_POPUP, static_cast<UINT_PTR>(m.edit.Value()), u"Twice"));
    EXPECT_EQ(GetMenuState(m.bar, kCut, MF_BYCOMMAND), 0u);

    // File holds six items by now, so the last position is 5, the Edit popup. Deleting it destroys
    // the submenu too, and with it the Cut item looked for next.
    ASSERT_TRUE(DeleteMenu(m.file, static_cast<UINT>(GetMenuItemCount(m.file) - 1), MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.edit));
    EXPECT_FALSE(DeleteMenu(m.bar, kCut, MF_BYCOMMAND));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
    // Destroying the bar destroys what it holds.
    ASSERT_TRUE(DestroyMenu(m.bar));
    EXPECT_FALSE(IsMenu(m.file));
    EXPECT_FALSE(DestroyMenu(m.bar));
}

TEST(Menus, ItemInfoReadsAndWritesTheFieldsAsked) {
    Fixture m;
    MENUITEMINFO info;
    // The mask chooses which fields are read. cbSize is not set here, so the call relies on the
    // value the structure starts with.
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
    char16_t text[32];
    info.dwTypeData = text;
    // cch is the buffer's capacity going in and the text's length coming out: 32 becomes 5 for
    // "&File".
    info.cch = 32;
    ASSERT_TRUE(GetMenuItemInfo(m.bar, 0, TRUE, &info));
    EXPECT_EQ(info.hSubMenu, m.file);
    EXPECT_EQ(std::u16string(text), u"&File");
    EXPECT_EQ(info.cch, 5u);
    MENUITEMINFO owner;
    // The id is left out of the mask, so Paste must keep its own, as the read-back of wID
    // confirms.
    owner.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
    owner.fType = MFT_OWNERDRAW;
    owner.fState = MFS_GRAYED | MFS_CHECKED;
    // The value needs 40 bits, so item data cut down to 32 would be noticed.
    owner.dwItemData = 0xABCDEF0123ull;
    // FALSE makes the second argument a command, looked up through the bar; the read below passes
    // TRUE and uses position 2 in Edit.
    ASSERT_TRUE(SetMenuItemInfo(m.bar, kPaste, FALSE, &owner));
    MENUITEMINFO back;
    back.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfo(m.edit, 2, TRUE, &back));
    EXPECT_EQ(back.fType, MFT_OWNERDRAW);
    EXPECT_EQ(back.fState, MFS_GRAYED | MFS_CHECKED);
    EXPECT_EQ(back.dwItemData, 0xABCDEF0123ull);
    EXPECT_EQ(back.wID, static_cast<UINT>(kPaste));
    MENUITEMINFO wrongSize;
    wrongSize.cbSize = 12;
    EXPECT_FALSE(GetMenuItemInfo(m.bar, 0, TRUE, &wrongSize));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DestroyMenu(m.bar);
}

TEST(Menus, AMenuBarTakesItsBandFromTheClientAreaAndIsRecordedWhenDrawn) {
    RecordingClass recording(u"WithMenu");
    HWND w = CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200, HWND{},
                            HMENU{}, {}, nullptr);
    Fixture m;
    RECT client;
    GetClientRect(w, &client);
    // One pixel of border on each side and a 20-pixel caption: 300 - 2 = 298 and 200 - 2 - 20 =
    // 178.
    EXPECT_EQ(client, (RECT{0, 0, 298, 178}));
    // Drops the size message from creation, so that the one compared below can only come from
    // SetMenu.
    recording.Clear();
    ASSERT_TRUE(SetMenu(w, m.bar));
    EXPECT_EQ(GetMenu(w), m.bar);
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 298, 178 - kMenuBarHeight}));
    EXPECT_EQ(recording.Log({WM_SIZE}),
              (std::vector<Received>{{w, WM_SIZE, 0, ((178 - kMenuBarHeight) << 16) | 298}}));
    // The point is packed with y in the high word. The caption ends at 21, so y = 30 falls in the
    // menu bar and y = 10 in the caption.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, (30 << 16) | 50), HTMENU);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, (10 << 16) | 50), HTCAPTION);
    ui_testing::UiDriver driver;
    // The driver reports the bar as last drawn, not the menu's present state, which is why graying
    // Edit shows only after DrawMenuBar.
    EXPECT_EQ(driver.DrawnMenuBar(w), u"&File\n&Edit\n");
    EnableMenuItem(m.bar, 1, MF_BYPOSITION | MF_GRAYED);
    EXPECT_EQ(driver.DrawnMenuBar(w), u"&File\n&Edit\n");  // not drawn yet
    ASSERT_TRUE(DrawMenuBar(w));
    EXPECT_EQ(driver.DrawnMenuBar(w), u"&File\n&Edit [grayed]\n");
    // A child has no menu bar; a bar serves one window.
    HWND child = recording.Create(w);
    EXPECT_FALSE(SetMenu(child, m.file));
    HWND other = recording.Create();
    EXPECT_FALSE(SetMenu(other, m.bar));
    // The window takes its bar and its system menu with it.
    const HMENU system = GetSystemMenu(w, FALSE);
    EXPECT_EQ(GetMenuItemCount(system), 7);
    EXPECT_EQ(GetMenuItemID(system, 6), SC_CLOSE);
    EXPECT_EQ(GetSystemMenu(w, FALSE), system);
    // The bar now belongs to the window, so this test makes no DestroyMenu call.
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(m.bar));
    EXPECT_FALSE(IsMenu(m.edit));
    EXPECT_FALSE(IsMenu(system));
    DestroyWindow(other);
}

class Accelerators : public ::testing::Test {
protected:
    // Builds a focused window with the menu bar, a table and a message loop step. Focus comes
    // before any key is sent, and the log is cleared last so that creation and focus messages stay
    // out of the results.
    Accelerators() {
        window_ = CreateWindowEx(0, recording_.Name(), u"", WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200, HWND{},
                                 m_.bar, {}, nullptr);
        const ACCEL entries[] = {
            {FVIRTKEY | FCONTROL, 'S', kSave},
            {FVIRTKEY | FCONTROL, 'C', kCopy},
            {FVIRTKEY | FCONTROL | FSHIFT, 'N', kNew},
            {0, u'w', kWrap},  // a character, not in the menu
        };
        table_ = CreateAcceleratorTable(entries, 4);
        SetFocus(window_);
        // Handles one message at a time and answers false once the queue is empty. It captures
        // this, so it must be taken off the thread before the fixture goes.
        SetThreadLoopStep([this] {
            MSG msg;
            if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return false;
            // A key the table takes must be neither translated nor dispatched, or Ctrl+S would
            // also arrive as a typed character.
            if (!TranslateAccelerator(window_, table_, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            return true;
        });
        recording_.Clear();
    }
    // The loop step goes first because it uses both the table and the window. Destroying the
    // window takes the menus along.
    ~Accelerators() override {
        SetThreadLoopStep(nullptr);
        DestroyAcceleratorTable(table_);
        DestroyWindow(window_);
    }
    // Returns, in order, the menu, command and character messages since the last clearing, then
    // clears the log, so each call covers only the keys sent in between.
    std::vector<Received> Commands() {
        std::vector<Received> seen;
        for (Received r : recording_.Log({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND, WM_CHAR})) {
            if (r.message == WM_CHAR) r.lParam = 0;  // the key's repeat count and flags
            seen.push_back(r);
        }
        recording_.Clear();
        return seen;
    }
    UiDriver driver_;
    RecordingClass recording_{u"Accelerated"};
    Fixture m_;
    HWND window_;
    HACCEL table_;
};

// The owning popup is prepared between the bar and the command. The command's high word is 1 for
// an accelerator, so Save, 102, arrives as 65638.
TEST_F(Accelerators, CtrlSGivesTheCommandAfterTheMenuIsPrepared) {
    ASSERT_TRUE(driver_.Key('S', kControl));
    driver_.RunUntilIdle();
    EXPECT_EQ(Commands(), (std::vector<Received>{
                              {window_, WM_INITMENU, static_cast<WPARAM>(m_.bar.Value()), 0},
                              {window_, WM_INITMENUPOPUP, static_cast<WPARAM>(m_.file.Value()), 0},
                              {window_, WM_COMMAND, (1 << 16) | kSave, 0},
                          }));
    // Without control it is plain typing.
    ASSERT_TRUE(driver_.Key('S'));
    driver_.RunUntilIdle();
    EXPECT_EQ(Commands(), (std::vector<Received>{{window_, WM_CHAR, u's', 0}}));
    // The modifiers must be exactly those of the entry.
    ASSERT_TRUE(driver_.Key('S', kControl | kShift));
    driver_.RunUntilIdle();
    // The log was emptied by Commands() above, so the earlier Ctrl+S is not counted.
    EXPECT_EQ(recording_.Count(WM_COMMAND), 0);
    ASSERT_TRUE(driver_.Key('N', kControl | kShift));
    ASSERT_TRUE(driver_.TypeText(u"w"));
    driver_.RunUntilIdle();
    std::vector<WPARAM> commands;
    // The low word is the command id; masking drops the accelerator mark. kWrap gets through
    // although the menu has no such item.
    for (const Received& r : recording_.Log({WM_COMMAND})) commands.push_back(r.wParam & 0xFFFF);
    EXPECT_EQ(commands, (std::vector<WPARAM>{kNew, kWrap}));
}

TEST_F(Accelerators, AGrayedItemsAcceleratorGivesNoCommand) {
    ASSERT_TRUE(driver_.Key('C', kControl));  // Copy is grayed
    driver_.RunUntilIdle();
    // The 1 is Edit's position in the bar. Both preparing messages are sent even though no command
    // follows, and the key leaves no character behind.
    EXPECT_EQ(Commands(), (std::vector<Received>{
                              {window_, WM_INITMENU, static_cast<WPARAM>(m_.bar.Value()), 0},
                              {window_, WM_INITMENUPOPUP, static_cast<WPARAM>(m_.edit.Value()), 1},
                          }));
    // An update handler enabling it in WM_INITMENUPOPUP lets it through.
    recording_.On(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM popup, LPARAM) -> LRESULT {
        // This works only because the item's state is looked at after the handler returns, not
        // when the key is matched.
        EnableMenuItem(HMENU{popup}, kCopy, MF_BYCOMMAND | MF_ENABLED);
        return 0;
    });
    ASSERT_TRUE(driver_.Key('C', kControl));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Log({WM_COMMAND}), (std::vector<Received>{{window_, WM_COMMAND, (1 << 16) | kCopy, 0}}));
    // And one graying it keeps it back.
    recording_.On(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM popup, LPARAM) -> LRESULT {
        EnableMenuItem(HMENU{popup}, kSave, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    });
    // Copy's command is still in the log and would spoil the count of zero.
    recording_.Clear();
    ASSERT_TRUE(driver_.Key('S', kControl));
    driver_.RunUntilIdle();
    EXPECT_EQ(recording_.Count(WM_COMMAND), 0);
}

TEST(AcceleratorTables, AreCopiedAndRefuseBadHandles) {
    const ACCEL entries[] = {{FVIRTKEY, VK_F1, 1}, {FVIRTKEY | FALT, 'X', 2}};
    HACCEL table = CreateAcceleratorTable(entries, 2);
    ASSERT_TRUE(table);
    // With no destination the call only reports how many entries there are.
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 2);
    ACCEL copy[2];
    EXPECT_EQ(CopyAcceleratorTable(table, copy, 2), 2);
    EXPECT_EQ(copy[1].key, 'X');
    EXPECT_EQ(copy[1].cmd, 2);
    EXPECT_FALSE(CreateAcceleratorTable(entries, 0));
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    // The message would match the F1 entry, so the zero comes from the destroyed table. A loop
    // would then dispatch the key as usual.
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    EXPECT_EQ(TranslateAccelerator(GetDesktopWindow(), table, &msg), 0);
}

}  // namespace
}  // namespace pennaro
