// Menus and accelerator tables loaded from this program's compiled
// resources (resources/UiTests.rc).
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/ui/Input.h"
#include "platform/ui/LoopStep.h"
#include "platform/ui/ResourceLoading.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using testing::Received;
using testing::RecordingClass;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// Command numbers of items in the menu template; the accelerators send the same ones.
constexpr UINT kOpen = 101, kSave = 102, kDeep = 104;

TEST(ResourceMenus, LoadMenuBuildsTheTemplatesItemsAndPopups) {
    HMENU bar = LoadMenu(HINSTANCE{}, u"32311+1*10000");
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuText(bar, 0, MF_BYPOSITION), u"ﾌｧｲﾙ(&F)");
    EXPECT_EQ(GetMenuItemID(bar, 1), 105u);
    EXPECT_EQ(GetMenuState(bar, 105, MF_BYCOMMAND), MF_RIGHTJUSTIFY);
    const HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(file);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), kOpen);
    EXPECT_EQ(GetMenuText(file, kOpen, MF_BYCOMMAND), u"開く(&O)...\tCtrl+O");
    // The separator is looked up by position, as it has no command to find it by.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, kSave, MF_BYCOMMAND), MF_GRAYED);
    const HMENU sub = GetSubMenu(file, 2);
    ASSERT_TRUE(sub);
    EXPECT_EQ(GetMenuText(file, 2, MF_BYPOSITION), u"ｻﾌﾞ");
    // Found from the bar by command, depth first.
    EXPECT_EQ(GetMenuState(bar, kDeep, MF_BYCOMMAND), MF_CHECKED);
    // Each load is a menu of its own.
    HMENU again = LoadMenu(HINSTANCE{}, u"32311+1*10000");
    ASSERT_TRUE(again);
    EXPECT_NE(again, bar);
    EXPECT_TRUE(DestroyMenu(bar));
    // Destroying the bar takes its popups with it at every depth, so sub, two levels down, is gone
    // too, while the second menu keeps its items.
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(again), 2);
    DestroyMenu(again);
}

TEST(ResourceMenus, MenusOfAnotherLanguageSetOrMissingGiveNull) {
    // The English set's menu is English; a Japanese thread does not get it.
    HMENU english = LoadMenu(HINSTANCE{}, u"32311+0*10000");
    ASSERT_TRUE(english);
    EXPECT_EQ(GetMenuText(english, kOpen, MF_BYCOMMAND), u"&Open");
    DestroyMenu(english);
    // The language is a setting of the thread and stays until changed, so it is set to English
    // again below, before the remaining lookups.
    SetThreadUILanguage(LANG_JAPANESE);
    EXPECT_FALSE(LoadMenu(HINSTANCE{}, u"32311+0*10000"));
    EXPECT_TRUE(LoadMenu(HINSTANCE{}, u"32311+1*10000"));  // neutral
    SetThreadUILanguage(LANG_ENGLISH);
    EXPECT_FALSE(LoadMenu(HINSTANCE{}, u"32311+2*10000"));
    // A resource named by a string is not found by a plain number, even when the name begins with
    // those digits.
    EXPECT_FALSE(LoadMenu(HINSTANCE{}, 32311));
    EXPECT_FALSE(LoadAccelerators(HINSTANCE{}, u"32311+0*10000"));
}

TEST(ResourceMenus, LoadedAcceleratorsDriveTheLoadedMenu) {
    RecordingClass recording(u"ResourceAccelerated");
    HMENU bar = LoadMenu(HINSTANCE{}, u"32311+1*10000");
    // The window takes over the menu and destroys it along with itself, so bar is not destroyed
    // separately.
    HWND window = CreateWindowEx(0, recording.Name(), u"", WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200,
                                 HWND{}, bar, {}, nullptr);
    HACCEL table = LoadAccelerators(HINSTANCE{}, u"32311+1*10000");
    ASSERT_TRUE(table);
    // With no buffer, the call only returns the number of entries.
    ASSERT_EQ(CopyAcceleratorTable(table, nullptr, 0), 3);
    // Key messages go to the window with the focus.
    SetFocus(window);
    // One step takes at most one message and tells whether there was one. It holds window and
    // table by reference, so it must be removed before they are destroyed at the end.
    SetThreadLoopStep([&] {
        MSG msg;
        if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return false;
        // The accelerators come first: a key they use up must not also be translated and
        // dispatched.
        if (!TranslateAccelerator(window, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return true;
    });
    const HMENU file = GetSubMenu(bar, 0);
    UiDriver driver;
    recording.Clear();
    ASSERT_TRUE(driver.Key('O', kControl));
    driver.RunUntilIdle();
    // The menu is announced from the bar down to the popup holding the item before the command is
    // sent, so the program can still update the item's state. A 1 in the high word of wParam marks
    // a command from an accelerator.
    EXPECT_EQ(recording.Log({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}),
              (std::vector<Received>{
                  {window, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0},
                  {window, WM_INITMENUPOPUP, static_cast<WPARAM>(file.Value()), 0},
                  {window, WM_COMMAND, (1 << 16) | kOpen, 0},
              }));
    // Save is grayed in the template: its accelerator gives no command.
    recording.Clear();
    ASSERT_TRUE(driver.Key('S', kControl));
    driver.RunUntilIdle();
    EXPECT_EQ(recording.Count(WM_COMMAND), 0);
    // The popup is still announced, because a handler could enable the item at that point; its
    // state is looked at afterwards.
    EXPECT_EQ(recording.Count(WM_INITMENUPOPUP), 1);
    // The nested popup's item is reached too.
    recording.Clear();
    ASSERT_TRUE(driver.Key('D', kControl | kShift));
    driver.RunUntilIdle();
    EXPECT_EQ(recording.Log({WM_COMMAND}),
              (std::vector<Received>{{window, WM_COMMAND, (1 << 16) | kDeep, 0}}));
    SetThreadLoopStep(nullptr);
    DestroyAcceleratorTable(table);
    DestroyWindow(window);
}

}  // namespace
}  // namespace pennaro
