// Windows owned by objects, and the notification area's icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Icons.h"
#include "platform/ui/NotifyIcons.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using ui_testing::UiDriver;

// A number above WM_USER stays clear of the system messages a window receives while it is made and
// destroyed. The icon test uses the same number as its callback message, so clicks end up in the
// same handler.
constexpr UINT kCommand = WM_USER + 7;

// Answers kCommand itself and returns FALSE for the rest, which leaves those messages to the
// default procedure. Doubling wParam gives sent messages a checkable answer: 5 comes back as 10.
class CountingWindow : public CWindowImpl<CountingWindow> {
public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) override {
        // Noted but not handled: the next line still returns FALSE for it, so default processing
        // can let the creation go on.
        if (message == WM_NCCREATE) sawCreation = true;
        if (message != kCommand) return FALSE;
        handled.push_back(wParam);
        lastLParam = lParam;
        result = static_cast<LRESULT>(wParam * 2);
        return TRUE;
    }
    void OnFinalMessage(HWND window) override {
        // Not reset between windows, so an object that makes and loses two windows ends at 2.
        ++finals;
        lastWindow = window;
    }
    bool sawCreation = false;
    std::vector<WPARAM> handled;
    int finals = 0;
    HWND lastWindow;
    LPARAM lastLParam = 0;
};

class NamedWindow : public CWindowImpl<NamedWindow> {
public:
    static const char16_t* WindowClassName() { return u"P6TrayWindow"; }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }
};

TEST(WindowImplTest, TheMessageMapHandlesPostedMessagesAndTheFinalMessageComesOnce) {
    UiDriver driver;
    CountingWindow object;
    const HWND window = object.Create(HWND{}, RECT{10, 10, 110, 60}, u"Hidden");
    ASSERT_TRUE(window);
    EXPECT_EQ(object.m_hWnd, window);
    EXPECT_TRUE(object.sawCreation);
    char16_t name[32] = {};
    GetClassName(window, name, 32);
    const std::u16string className = name;
    // Four characters of "ATL:" plus eight hexadecimal digits make 12. P6TrayWindow is 12 long as
    // well, so the prefix and the digits have to be checked too.
    ASSERT_EQ(className.size(), 12u);
    EXPECT_EQ(className.substr(0, 4), u"ATL:");
    EXPECT_EQ(className.find_first_not_of(u"0123456789ABCDEF", 4), std::u16string::npos);
    EXPECT_EQ(CountingWindow::GetWndClassName(), className);
    EXPECT_NE(NamedWindow::GetWndClassName(), className);

    EXPECT_TRUE(object.PostMessage(kCommand, 21));
    // Posting merely queues the message; the handler runs once the driver pumps the queue.
    // SendMessage below needs no pump and brings the handler's result straight back.
    EXPECT_TRUE(object.handled.empty());
    driver.RunUntilIdle();
    EXPECT_EQ(object.handled, std::vector<WPARAM>{21});
    EXPECT_EQ(object.SendMessage(kCommand, 5), 10);
    // What the map leaves goes to the default procedure.
    EXPECT_EQ(object.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Renamed")), TRUE);
    EXPECT_EQ(driver.Text(window), u"Renamed");

    EXPECT_TRUE(object.DestroyWindow());
    EXPECT_EQ(object.finals, 1);
    EXPECT_EQ(object.lastWindow, window);
    EXPECT_FALSE(object.m_hWnd);
    // The first destruction emptied m_hWnd, so this call has no window to destroy and must not
    // bring a second final message.
    EXPECT_FALSE(object.DestroyWindow());
    EXPECT_EQ(object.finals, 1);
    // The object may make its window again.
    ASSERT_TRUE(object.Create(HWND{}));
    object.DestroyWindow();
    EXPECT_EQ(object.finals, 2);

    NamedWindow named;
    const HWND tray = named.Create(HWND{});
    ASSERT_TRUE(tray);
    GetClassName(tray, name, 32);
    EXPECT_EQ(std::u16string(name), u"P6TrayWindow");
    // An object that goes first takes its window with it.
    HWND gone;
    {
        CountingWindow shortLived;
        ASSERT_TRUE(shortLived.Create(HWND{}));
        // The handle is copied out because the object that holds it is gone by the time of the
        // check.
        gone = shortLived.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(gone));
}

TEST(NotifyIconsTest, IconsAreAddedChangedDeletedAndClicked) {
    UiDriver driver;
    CountingWindow owner;
    ASSERT_TRUE(owner.Create(HWND{}));
    const HICON icon = LoadIcon(HINSTANCE{}, ResourceName(static_cast<std::uint64_t>(IDI_QUESTION)));
    NOTIFYICONDATA data;
    data.cbSize = kNotifyIconRecordSmall;
    data.hWnd = owner.m_hWnd;
    data.uID = 3;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCommand;
    data.hIcon = icon;
    // 100 characters lie between the two limits: the small record cuts them to 63, while the large
    // one keeps them whole.
    const std::u16string longTip(100, u'翻');
    std::copy(longTip.begin(), longTip.end(), data.szTip);
    // Icons are counted relative to this, so any that exist already do not disturb the test.
    const std::size_t before = NotifyIcons().size();
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));  // there already
    auto icons = NotifyIcons();
    ASSERT_EQ(icons.size(), before + 1);
    EXPECT_EQ(icons.back().tip, longTip.substr(0, 63));
    EXPECT_EQ(icons.back().icon, icon);
    // The large record keeps 127 characters; a change of the tip alone keeps the rest.
    data.cbSize = kNotifyIconRecordLarge;
    data.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    icons = NotifyIcons();
    EXPECT_EQ(icons.back().tip, longTip);
    EXPECT_EQ(icons.back().callbackMessage, kCommand);
    // A click posts the callback with the id and the button.
    ASSERT_TRUE(ClickNotifyIcon(owner.m_hWnd, 3, true));
    driver.RunUntilIdle();
    // The wParam is the uID given at NIM_ADD, and true as the last argument of the click selects
    // the right button. Id 4 was not added for this window, so clicking it fails.
    EXPECT_EQ(owner.handled, std::vector<WPARAM>{3});
    EXPECT_EQ(owner.lastLParam, static_cast<LPARAM>(WM_RBUTTONDOWN));
    EXPECT_FALSE(ClickNotifyIcon(owner.m_hWnd, 4, false));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_EQ(NotifyIcons().size(), before);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    // The icon has just been deleted, so this refusal cannot be the one for a duplicate: 40 is
    // neither of the two record sizes used above.
    data.cbSize = 40;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
}

}  // namespace
}  // namespace pennaro
