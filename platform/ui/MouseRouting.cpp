#include <vector>

#include "platform/sync/MessageQueue.h"
#include "platform/sync/TickCount.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/InputState.h"

namespace pennaro {
namespace {

LPARAM PointParam(POINT p) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)) << 16) |
                               static_cast<std::uint16_t>(p.x));
}

LPARAM HitParam(LRESULT hit, UINT message) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(message & 0xFFFF) << 16) |
                               static_cast<std::uint16_t>(hit));
}

bool IsPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN;
}

// The non-client form of a client mouse message.
UINT NonClient(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
        case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
        case WM_LBUTTONUP: return WM_NCLBUTTONUP;
        case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
        case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
        case WM_RBUTTONUP: return WM_NCRBUTTONUP;
        default: return message;
    }
}

BOOL Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    MSG msg;
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = screen;
    const DWORD status = (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    return PostQueueMessage(GetWindowThreadProcessId(target, nullptr), msg, status);
}

}  // namespace

BOOL RouteMouseInput(UINT message, POINT screen, WPARAM keys) {
    SetCursorPos(screen.x, screen.y);
    const LPARAM screenParam = PointParam(screen);
    if (const HWND capture = GetCapture()) {
        POINT local = screen;
        ScreenToClient(capture, &local);
        return Post(capture, message, keys, message == WM_MOUSEWHEEL ? screenParam : PointParam(local), screen);
    }
    if (message == WM_MOUSEWHEEL) {
        const HWND target = ui_detail::WindowUnderPoint(screen);
        if (!target || !ui_detail::ReachableByInput(target)) return FALSE;
        return Post(target, message, keys, screenParam, screen);
    }
    HWND target;
    LRESULT hit = HTNOWHERE;
    std::vector<HWND> passed;
    for (;;) {
        target = ui_detail::WindowUnderPoint(screen, passed);
        if (!target || !ui_detail::ReachableByInput(target)) return FALSE;
        hit = SendMessage(target, WM_NCHITTEST, 0, screenParam);
        if (hit != HTTRANSPARENT) break;
        passed.push_back(target);
    }
    if (hit == HTERROR || !IsWindow(target)) return FALSE;
    bool eaten = false;
    if (IsPress(message)) {
        const HWND top = GetAncestor(target, GA_ROOT);
        if (top && top != GetActiveWindow()) {
            const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.Value()),
                                               HitParam(hit, message));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
                ui_detail::ActivateWindow(top, WA_CLICKACTIVE);
            eaten = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
        }
    }
    SendMessage(target, WM_SETCURSOR, static_cast<WPARAM>(target.Value()), HitParam(hit, message));
    if (eaten) return TRUE;
    if (!IsWindow(target)) return FALSE;  // gone in one of the handlers
    if (hit != HTCLIENT)
        return Post(target, NonClient(message), static_cast<WPARAM>(hit), screenParam, screen);
    POINT local = screen;
    ScreenToClient(target, &local);
    return Post(target, message, keys, PointParam(local), screen);
}

}  // namespace pennaro
