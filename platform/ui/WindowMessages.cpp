#include "platform/ui/WindowMessages.h"

#include <map>
#include <optional>
#include <mutex>

#include "platform/com/ApartmentCalls.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Input.h"
#include "platform/ui/PopupMenus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/ForeignHandles.h"
#include "platform/ui/detail/RegisteredNames.h"
#include "platform/ui/detail/ScrollState.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/Timers.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {

using namespace ui_detail;

namespace {

// The window's thread (0 for the desktop), or nothing for a stale handle.
std::optional<DWORD> ThreadOf(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w) return std::nullopt;
    return w->thread;
}

// Calls the window's procedure on the calling thread, its own.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure;
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w) return 0;
        if (w->thread != GetCurrentThreadId()) return 0;
        procedure = w->procedure;
    }
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// Runs on the window's thread for a message another thread sent: the
// window may have gone while the message waited.
SentMessageHandler Delivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return [=]() -> LRESULT {
        if (!IsWindow(window)) return 0;
        return CallProcedure(window, message, wParam, lParam);
    };
}

// The parent of a child window; null for a top-level one.
HWND ChildsParent(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    return w && (w->style & WS_CHILD) ? w->parent : HWND{};
}

}  // namespace

namespace {

// A message for a window of another process (see SessionDesktop.h):
// nothing when `window` is none of the session's.
std::optional<DesktopReply> CarryToOtherProcess(DesktopRequestKind kind, HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT flags, DWORD timeout) {
    if (window.Value() < kForeignWindowBase) return std::nullopt;  // a handle of this process
    DesktopRequest request;
    request.kind = kind;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    request.flags = flags;
    request.timeout = timeout;
    if (message == WM_COPYDATA && lParam) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        request.lParam = 0;
        request.dataTag = data->dwData;
        if (data->cbData > kMaxDesktopFrame / 2) return DesktopReply{};
        if (data->cbData) request.data.assign(static_cast<const char*>(data->lpData), data->cbData);
    } else if (!CarriesPlainValues(message, lParam)) {
        if (!WindowOfOtherProcess(window)) return std::nullopt;
        SetLastError(ERROR_INVALID_PARAMETER);
        return DesktopReply{};
    }
    return AskOtherProcess(window, request, flags, timeout);
}

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindowOfThisProcess(window)) {
        const auto reply = CarryToOtherProcess(DesktopRequestKind::Send, window, message, wParam, lParam,
                                               SMTO_NORMAL, INFINITE);
        if (reply) return reply->result;
    }
    const auto thread = ThreadOf(window);
    if (!thread || *thread == 0) return 0;
    if (*thread == GetCurrentThreadId()) return CallProcedure(window, message, wParam, lParam);
    LRESULT result = 0;
    SendToThread(*thread, Delivery(window, message, wParam, lParam), SMTO_NORMAL, INFINITE,
                 &result);
    return result;
}

LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeout, ULONG_PTR* result) {
    if (result) *result = 0;
    if (!IsWindowOfThisProcess(window)) {
        if (auto reply = CarryToOtherProcess(DesktopRequestKind::Send, window, message, wParam, lParam, flags, timeout)) {
            if (result) *result = static_cast<ULONG_PTR>(reply->result);
            return reply->done ? TRUE : FALSE;
        }
    }
    const auto thread = ThreadOf(window);
    if (!thread) return 0;
    if (*thread == 0) return TRUE;
    LRESULT answer = 0;
    if (!SendToThread(*thread, Delivery(window, message, wParam, lParam), flags, timeout, &answer))
        return 0;
    if (result) *result = static_cast<ULONG_PTR>(answer);
    return TRUE;
}

BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto thread = ThreadOf(window);
    if (!thread) return FALSE;
    if (*thread == 0) return TRUE;
    return SendNotifyToThread(*thread, Delivery(window, message, wParam, lParam));
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    if (!window) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    if (!IsWindowOfThisProcess(window)) {
        if (auto reply = CarryToOtherProcess(DesktopRequestKind::Post, window, message, wParam, lParam, 0, INFINITE))
            return reply->done ? TRUE : FALSE;
    }
    const auto thread = ThreadOf(window);
    if (!thread) return FALSE;
    if (*thread == 0) return TRUE;  // the desktop takes nothing
    return PostQueueMessage(*thread, msg, QS_POSTMESSAGE);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == kObjectCallMessage) {
        DispatchObjectCall(*msg);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        LRESULT answer = 0;
        if (CallTimerProcedure(*msg, answer)) return answer;
    }
    if (!msg->hwnd) return 0;
    return CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(const WNDPROC& procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName) {
                std::lock_guard guard(TableLock());
                if (Window* w = FindWindowEntry(window)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSKEYUP: {
            constexpr WPARAM kF10 = 0x79;
            if ((wParam == VK_MENU && AltPressedAlone()) || wParam == kF10)
                SendMessage(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        }
        case WM_SYSCHAR:
            SendMessage(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return 0;
        case WM_IME_CHAR:
            // A character the input method committed is typed as any other.
            SendMessage(window, WM_CHAR, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_KEYMENU: TrackMenuBar(window, static_cast<char16_t>(lParam)); break;
                case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_SETREDRAW: {
            std::lock_guard guard(TableLock());
            Window* w = FindWindowOrFail(window);
            if (!w) return 0;
            w->redrawOff = wParam == FALSE;
            UpdateTreeQueueStatus(window);
            return 0;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            // A press on the window's own scroll bars scrolls it.
            if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
                TrackScrollBar(window, wParam == static_cast<WPARAM>(HTVSCROLL) ? 1 : 0,
                               POINT{static_cast<std::int16_t>(lParam & 0xFFFF),
                                     static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)});
            return 0;
        case WM_NCHITTEST:
            return DefaultHitTest(window, POINT{static_cast<std::int16_t>(lParam & 0xFFFF),
                                                static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)});
        case WM_MOUSEACTIVATE: {
            // A child lets its parent decide first.
            const HWND parent = ChildsParent(window);
            if (parent) {
                if (const LRESULT answer = SendMessage(parent, message, wParam, lParam)) return answer;
            }
            return MA_ACTIVATE;
        }
        case WM_SETCURSOR: {
            // A child lets its parent set it first; over the client area the
            // class cursor shows.
            const HWND parent = ChildsParent(window);
            if (parent && SendMessage(parent, message, wParam, lParam)) return TRUE;
            if (static_cast<std::int16_t>(lParam & 0xFFFF) != HTCLIENT) return FALSE;
            const auto cursor = HCURSOR{GetClassLongPtr(window, GCLP_HCURSOR)};
            if (!cursor) return FALSE;
            SetCursor(cursor);
            return TRUE;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_SETTEXT: {
            {
                std::lock_guard guard(TableLock());
                Window* w = FindWindowOrFail(window);
                if (!w) return FALSE;
                const auto* text = reinterpret_cast<const char16_t*>(lParam);
                w->text = text ? text : u"";
            }
            if (DisplayLink* link = CurrentDisplayLink()) link->WindowRetitled(window);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            if (!buffer || wParam == 0) return 0;
            std::lock_guard guard(TableLock());
            Window* w = FindWindowOrFail(window);
            const std::u16string text = w ? w->text : std::u16string();
            const std::size_t copied = std::min<std::size_t>(text.size(), wParam - 1);
            std::copy_n(text.begin(), copied, buffer);
            buffer[copied] = 0;
            return static_cast<LRESULT>(copied);
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard guard(TableLock());
            Window* w = FindWindowOrFail(window);
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_ERASEBKGND: {
            std::lock_guard guard(TableLock());
            Window* w = FindWindowEntry(window);
            return w && w->windowClass && w->windowClass->background ? 1 : 0;
        }
        default:
            return 0;
    }
}

UINT RegisterWindowMessage(const char16_t* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterSessionName(name);
}

}  // namespace pennaro
