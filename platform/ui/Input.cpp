#include "platform/ui/Input.h"

#include <algorithm>
#include <array>
#include <vector>
#include <mutex>
#include <utility>

#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Windows.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {

namespace {

constexpr UINT VK_CAPITAL = 0x14;
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

struct InputState {
    HWND focus;
    HWND active;
    HWND capture;
    HCURSOR cursor;
    POINT cursorPos;
    std::array<BYTE, 256> keys{};       // as retrieved
    std::array<BYTE, 256> asyncKeys{};  // as injected
    bool altAlone = false;              // the last key pressed was Alt
};

InputState& State() {
    static auto* state = new InputState;
    return *state;
}

void Press(std::array<BYTE, 256>& keys, UINT vk, bool down) {
    BYTE& key = keys[vk & 0xFF];
    if (down && !(key & kDown)) key ^= kToggled;
    key = down ? static_cast<BYTE>(key | kDown) : static_cast<BYTE>(key & ~kDown);
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Under TableLock(): the deepest visible window under a screen point among
// `window`'s children, or `window`; windows in `passed` (those that answered
// HTTRANSPARENT) let the point through to what lies below them.
const Window* DeepestUnder(const Window& window, POINT point, const std::vector<HWND>& passed) {
    for (HWND child : window.children) {
        const Window* c = FindWindowEntry(child);
        if (!c || !(c->style & WS_VISIBLE) || !HitsWindowUnderLock(*c, point)) continue;
        if (std::find(passed.begin(), passed.end(), child) != passed.end()) continue;
        return DeepestUnder(*c, point, passed);
    }
    return &window;
}

// The point of the last input message this thread took (GetMessagePos).
POINT& LastMessagePoint() {
    thread_local POINT point;
    return point;
}

}  // namespace

void NoteKeyInjected(UINT vk, bool down) {
    std::lock_guard guard(TableLock());
    Press(State().asyncKeys, vk, down);
}

void NoteKeyRetrieved(const MSG& msg) {
    LastMessagePoint() = msg.pt;
    std::lock_guard guard(TableLock());
    auto& keys = State().keys;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Press(keys, static_cast<UINT>(msg.wParam), true);
            State().altAlone = msg.wParam == VK_MENU;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP: Press(keys, static_cast<UINT>(msg.wParam), false); break;
        case WM_LBUTTONDOWN: Press(keys, VK_LBUTTON, true); break;
        case WM_LBUTTONUP: Press(keys, VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN: Press(keys, VK_RBUTTON, true); break;
        case WM_RBUTTONUP: Press(keys, VK_RBUTTON, false); break;
        default: break;
    }
}

HWND WindowUnderPoint(POINT point, const std::vector<HWND>& passed) {
    std::lock_guard guard(TableLock());
    for (HWND top : Desktop().children) {
        const Window* w = FindWindowEntry(top);
        if (!w || !(w->style & WS_VISIBLE) || !HitsWindowUnderLock(*w, point)) continue;
        if (std::find(passed.begin(), passed.end(), top) != passed.end()) continue;
        return DeepestUnder(*w, point, passed)->handle;
    }
    return {};
}

bool ReachableByInput(HWND window) {
    std::lock_guard guard(TableLock());
    const Window* w = FindWindowEntry(window);
    if (!w || !VisibleUnderLock(*w)) return false;
    for (; w && w != &Desktop(); w = FindWindowEntry(w->parent))
        if (w->style & WS_DISABLED) return false;
    return true;
}

void ForgetHiddenOrDisabled(HWND window) {
    HWND lostFocus;
    HWND lostCapture;
    {
        std::lock_guard guard(TableLock());
        InputState& state = State();
        auto within = [&](HWND h) {
            for (const Window* w = FindWindowEntry(h); w && w != &Desktop(); w = FindWindowEntry(w->parent))
                if (w->handle == window) return true;
            return false;
        };
        if (state.focus && within(state.focus)) lostFocus = state.focus;
        if (state.capture && within(state.capture)) lostCapture = state.capture;
    }
    if (lostFocus) SetFocus(HWND{});
    if (lostCapture) ReleaseCapture();
}

bool InjectKey(UINT message, UINT virtualKey, LPARAM extra) {
    const bool down = message == WM_KEYDOWN;
    if (down && virtualKey != VK_SHIFT && virtualKey != VK_CONTROL && virtualKey != VK_MENU) {
        const UINT modifiers = (GetAsyncKeyState(VK_MENU) < 0 ? MOD_ALT : 0) |
                               (GetAsyncKeyState(VK_CONTROL) < 0 ? MOD_CONTROL : 0) |
                               (GetAsyncKeyState(VK_SHIFT) < 0 ? MOD_SHIFT : 0);
        if (FireHotKey(modifiers, virtualKey)) return true;
    }
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target || !ReachableByInput(target)) return false;
    NoteKeyInjected(virtualKey, down);
    // With Alt down (and for Alt itself and F10) keys come as system keys.
    constexpr UINT kF10 = 0x79;
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    const bool system = virtualKey == VK_MENU || virtualKey == kF10 || alt;
    MSG msg;
    msg.hwnd = target;
    msg.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : message;
    msg.wParam = virtualKey;
    msg.lParam = 1 | (message == WM_KEYUP ? (LPARAM{3} << 30) : 0) | (alt ? (LPARAM{1} << 29) : 0) | extra;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    return PostQueueMessage(GetWindowThreadProcessId(target, nullptr), msg, QS_KEY) != FALSE;
}

void WindowGone(HWND window) {
    std::lock_guard guard(TableLock());
    InputState& state = State();
    for (HWND* held : {&state.focus, &state.active, &state.capture})
        if (*held == window) *held = HWND{};
}

}  // namespace ui_detail

using namespace ui_detail;

HWND SetFocus(HWND window) {
    if (auto previous = AttachedForeignSetFocus(window)) return *previous;
    HWND previous;
    {
        std::lock_guard guard(TableLock());
        previous = State().focus;
        if (window) {
            Window* w = FindWindowOrFail(window);
            if (!w || !VisibleUnderLock(*w) || (w->style & WS_DISABLED)) return {};
        }
        if (previous == window) return previous;
        State().focus = window;
    }
    if (window) {
        const HWND top = GetAncestor(window, GA_ROOT);
        if (top && top != GetActiveWindow()) SetActiveWindow(top);
    }
    if (previous) SendMessage(previous, WM_KILLFOCUS, window.Value(), 0);
    if (window) SendMessage(window, WM_SETFOCUS, previous.Value(), 0);
    return previous;
}

HWND GetFocus() {
    if (auto focus = AttachedForeignFocus()) return *focus;
    std::lock_guard guard(TableLock());
    return State().focus;
}

HWND ui_detail::ActivateWindow(HWND window, WPARAM how) {
    HWND previous;
    {
        std::lock_guard guard(TableLock());
        previous = State().active;
        if (window) {
            Window* w = FindWindowOrFail(window);
            if (!w || (w->style & WS_CHILD)) return {};
        }
        if (previous == window) return previous;
        State().active = window;
        // The window and its owners remember it as their last active popup.
        for (Window* o = FindWindowEntry(window); o && o != &Desktop(); o = FindWindowEntry(o->owner))
            o->lastActivePopup = window;
    }
    // The session's foreground window follows this process's activation.
    if (window.Value() >= kSessionHandleBase) SetSessionForeground(static_cast<std::uint32_t>(window.Value()));
    else if (previous.Value() >= kSessionHandleBase) ClearSessionForeground(static_cast<std::uint32_t>(previous.Value()));
    const auto other = [](HWND h) { return static_cast<LPARAM>(h.Value()); };
    if (previous) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, other(window));
    }
    if (window) {
        SendMessage(window, WM_NCACTIVATE, TRUE, 0);
        SendMessage(window, WM_ACTIVATE, how, other(previous));
    }
    return previous;
}

HWND SetActiveWindow(HWND window) { return ActivateWindow(window, WA_ACTIVE); }

HWND GetActiveWindow() {
    std::lock_guard guard(TableLock());
    return State().active;
}

HWND GetLastActivePopup(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return {};
    const Window* popup = FindWindowEntry(w->lastActivePopup);
    if (!popup || popup == w || !VisibleUnderLock(*popup) || (popup->style & WS_DISABLED))
        return window;
    for (const Window* o = FindWindowEntry(popup->owner); o; o = FindWindowEntry(o->owner))
        if (o == w) return popup->handle;
    return window;  // no longer owned by it
}

HWND GetForegroundWindow() {
    const std::uint32_t foreground = ReadSessionTable().foreground;
    if (foreground) return HWND{foreground};
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND window) {
    if (!IsWindowOfThisProcess(window)) {
        DesktopRequest request;
        request.kind = DesktopRequestKind::Foreground;
        const auto reply = AskOtherProcess(window, request);
        return reply && reply->done && reply->result ? TRUE : FALSE;
    }
    const HWND top = GetAncestor(window, GA_ROOT);
    SetActiveWindow(top);
    if (top.Value() >= kSessionHandleBase) SetSessionForeground(static_cast<std::uint32_t>(top.Value()));
    return TRUE;
}

namespace {

// Synthetic input goes to the process of the foreground window.
bool SendSyntheticKey(UINT virtualKey, char16_t unit, bool up) {
    const LPARAM extra = virtualKey == VK_PACKET ? static_cast<LPARAM>(static_cast<std::uint64_t>(unit) << 32) : 0;
    const HWND foreground = GetForegroundWindow();
    if (foreground && !IsWindowOfThisProcess(foreground)) {
        DesktopRequest request;
        request.kind = DesktopRequestKind::Input;
        request.wParam = virtualKey;
        request.lParam = up ? 1 : 0;
        request.dataTag = unit;
        if (auto reply = AskOtherProcess(foreground, request)) return reply->done;
    }
    return InjectKey(up ? WM_KEYUP : WM_KEYDOWN, virtualKey, extra);
}

}  // namespace

void keybd_event(BYTE virtualKey, BYTE /*scan*/, DWORD flags, ULONG_PTR /*extra*/) {
    SendSyntheticKey(virtualKey, 0, (flags & KEYEVENTF_KEYUP) != 0);
}

UINT SendInput(UINT count, const INPUT* inputs, int size) {
    if (!inputs || size != static_cast<int>(sizeof(INPUT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT sent = 0;
    for (UINT i = 0; i < count; ++i) {
        const INPUT& input = inputs[i];
        if (input.type != INPUT_KEYBOARD) break;
        const bool unicode = (input.ki.dwFlags & KEYEVENTF_UNICODE) != 0;
        const UINT virtualKey = unicode ? VK_PACKET : input.ki.wVk;
        if (!SendSyntheticKey(virtualKey, unicode ? static_cast<char16_t>(input.ki.wScan) : u'\0',
                              (input.ki.dwFlags & KEYEVENTF_KEYUP) != 0))
            break;
        ++sent;
    }
    return sent;
}

HWND SetCapture(HWND window) {
    HWND previous;
    {
        std::lock_guard guard(TableLock());
        if (!FindWindowOrFail(window)) return {};
        previous = std::exchange(State().capture, window);
    }
    if (previous && previous != window)
        SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(window.Value()));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous;
    {
        std::lock_guard guard(TableLock());
        previous = std::exchange(State().capture, HWND{});
    }
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard guard(TableLock());
    return State().capture;
}

HWND WindowFromPoint(POINT point) {
    const HWND under = WindowUnderPoint(point);
    return IsWindowEnabled(under) ? under : HWND{};
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    std::lock_guard guard(TableLock());
    Window* p = FindWindowOrFail(parent);
    if (!p) return {};
    if (!Contains(ClientRectUnderLock(*p), point)) return {};
    const POINT origin = ClientOriginUnderLock(*p);
    const POINT screen{point.x + origin.x, point.y + origin.y};
    for (HWND child : p->children) {
        const Window* c = FindWindowEntry(child);
        if (c && HitsWindowUnderLock(*c, screen)) return child;
    }
    return parent;
}

LRESULT DefaultHitTest(HWND window, POINT screen) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    if (!w) return HTNOWHERE;
    const RECT outer = ScreenRectUnderLock(*w);
    if (!HitsWindowUnderLock(*w, screen)) return HTNOWHERE;
    const POINT origin = ClientOriginUnderLock(*w);
    const RECT client = ClientRectUnderLock(*w);
    const POINT local{screen.x - origin.x, screen.y - origin.y};
    if (Contains(client, local)) return HTCLIENT;
    const RECT insets = WindowFrameInsets(*w);
    const LONG menuBand = insets.top - FrameInsets(w->style, w->exStyle).top;
    if (menuBand > 0 && local.y < 0 && local.y >= -menuBand && local.x >= 0 && local.x < client.right)
        return HTMENU;
    if ((w->style & WS_CAPTION) == WS_CAPTION && local.y < -menuBand &&
        local.y >= -menuBand - kCaptionHeight && screen.y >= outer.top + insets.top - menuBand - kCaptionHeight)
        return HTCAPTION;
    if ((w->style & WS_VSCROLL) && local.x >= client.right && local.x < client.right + kScrollBarSize &&
        local.y >= 0 && local.y < client.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && local.y >= client.bottom && local.y < client.bottom + kScrollBarSize &&
        local.x >= 0 && local.x < client.right)
        return HTHSCROLL;
    return HTBORDER;
}

short GetKeyState(int virtualKey) {
    std::lock_guard guard(TableLock());
    const BYTE key = State().keys[static_cast<UINT>(virtualKey) & 0xFF];
    return static_cast<short>(((key & 0x80) ? 0x8000 : 0) | (key & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
    std::lock_guard guard(TableLock());
    const BYTE key = State().asyncKeys[static_cast<UINT>(virtualKey) & 0xFF];
    return static_cast<short>((key & 0x80) ? 0x8000 : 0);
}

DWORD GetMessagePos() {
    const POINT p = ui_detail::LastMessagePoint();
    return static_cast<DWORD>(static_cast<std::uint16_t>(p.x)) |
           (static_cast<DWORD>(static_cast<std::uint16_t>(p.y)) << 16);
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    std::lock_guard guard(TableLock());
    *point = State().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    std::lock_guard guard(TableLock());
    State().cursorPos = POINT{x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous;
    {
        std::lock_guard guard(TableLock());
        previous = std::exchange(State().cursor, cursor);
    }
    if (DisplayLink* link = CurrentDisplayLink(); link && previous != cursor) link->CursorChanged(cursor);
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard guard(TableLock());
    return State().cursor;
}

HCURSOR LoadCursor(HINSTANCE instance, std::uint64_t id) {
    if (instance || ((id < IDC_ARROW || id > IDC_WAIT) && id != IDC_NO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return HCURSOR{id};
}

bool ui_detail::AltPressedAlone() {
    std::lock_guard guard(TableLock());
    return State().altAlone;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    char16_t ch = 0;
    if (vk == VK_PACKET) {
        ch = static_cast<char16_t>((static_cast<std::uint64_t>(msg->lParam) >> 32) & 0xFFFF);
    } else {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const bool caps = GetKeyState(VK_CAPITAL) & 1;
        if (vk >= 'A' && vk <= 'Z') {
            if (control) ch = static_cast<char16_t>(vk - 'A' + 1);
            else ch = static_cast<char16_t>((shift != caps) ? vk : vk - 'A' + 'a');
        } else if (vk >= '0' && vk <= '9' && !control) {
            static constexpr char16_t kShifted[] = u")!@#$%^&*(";
            ch = shift ? kShifted[vk - '0'] : static_cast<char16_t>(vk);
        } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB ||
                   vk == VK_ESCAPE) {
            ch = static_cast<char16_t>(vk == VK_RETURN ? u'\r' : vk);
        }
    }
    if (ch == 0) return FALSE;
    MSG character = *msg;
    character.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    character.wParam = ch;
    character.lParam = msg->lParam & 0xFFFFFFFF;
    const DWORD thread = msg->hwnd ? GetWindowThreadProcessId(msg->hwnd, nullptr) : GetCurrentThreadId();
    return PostQueueMessage(thread, character, QS_POSTMESSAGE);
}

}  // namespace pennaro
