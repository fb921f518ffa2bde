// The hot-key control takes combinations as they are typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/HotKeyControl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kAlt;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

TEST(HotKeyControlTest, CombinationsAreTakenAsTypedWithinTheRules) {
    UiDriver driver;
    RecordingClass parentClass{u"HotKeyParent"};
    const HWND parent = parentClass.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(parent);
    SetActiveWindow(parent);
    const HWND control = CreateWindowEx(0, u"msctls_hotkey32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 80, 20,
                                        parent, HMENU{40}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(control);
    EXPECT_EQ(driver.Text(control), u"None");
    SetFocus(control);
    auto changes = [&] {
        int n = 0;
        for (const auto& r : parentClass.Log({WM_COMMAND}))
            if (LOWORD(r.wParam) == 40 && HIWORD(r.wParam) == EN_CHANGE) ++n;
        return n;
    };
    struct Row {
        UINT key;
        unsigned modifiers;
        WORD expected;
        const char16_t* shown;
    };
    const Row rows[] = {
        {'T', kControl | kShift, MAKEWORD('T', HOTKEYF_CONTROL | HOTKEYF_SHIFT), u"Ctrl + Shift + T"},
        {'X', kAlt, MAKEWORD('X', HOTKEYF_ALT), u"Alt + X"},  // a system key, no menu
        {VK_F1 + 4, 0, MAKEWORD(VK_F1 + 4, 0), u"F5"},
        {VK_BACK, 0, 0, u"None"},
    };
    int expectedChanges = 0;
    for (const Row& row : rows) {
        driver.Key(row.key, row.modifiers);
        driver.RunUntilIdle();
        EXPECT_EQ(SendMessage(control, HKM_GETHOTKEY, 0, 0), row.expected) << "row " << (&row - rows);
        EXPECT_EQ(driver.Text(control), row.shown);
        EXPECT_EQ(changes(), ++expectedChanges);
    }
    // Rules: plain and Shift-only combinations take Alt instead.
    SendMessage(control, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_ALT, 0));
    driver.Key('K');
    driver.Key('L', kShift);
    driver.RunUntilIdle();
    EXPECT_EQ(SendMessage(control, HKM_GETHOTKEY, 0, 0), MAKEWORD('L', HOTKEYF_ALT));
    driver.Key('M', kControl);
    driver.RunUntilIdle();
    EXPECT_EQ(SendMessage(control, HKM_GETHOTKEY, 0, 0), MAKEWORD('M', HOTKEYF_CONTROL));
    // The program's own setting does not notify.
    const int before = changes();
    SendMessage(control, HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    EXPECT_EQ(driver.Text(control), u"Ctrl + Alt + Q");
    EXPECT_EQ(changes(), before);
    // Modifiers held alone show as they are.
    SendMessage(control, HKM_SETHOTKEY, 0, 0);
    driver.KeyDown(VK_CONTROL);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.Text(control), u"Ctrl");
    driver.KeyUp(VK_CONTROL);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.Text(control), u"None");
    EXPECT_EQ(SendMessage(control, HKM_GETHOTKEY, 0, 0), 0);
    DestroyWindow(parent);
}

}  // namespace
}  // namespace pennaro
