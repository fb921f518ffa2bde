// Tool tips: a popup that shows a tool's text after the pointer has rested
// over the tool, on the tick clock.
#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kBelowPointer = 20;

struct Tool {
    UINT flags = 0;
    HWND window;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance;
    std::u16string text;
    bool callback = false;  // LPSTR_TEXTCALLBACK
    LPARAM data = 0;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    UINT initial = 500;
    UINT autoPop = 5000;
    UINT reshow = 100;
    int hovered = -1;  // the tool under the pointer
    int shown = -1;    // the tool whose tip shows
    POINT pointer{};   // screen
    HFONT font;
};

using Tips = ControlStates<TipState>;

bool SameTool(const Tool& tool, HWND window, UINT_PTR id) { return tool.window == window && tool.id == id; }

int FindTool(const TipState& s, const TOOLINFO& info) {
    for (int i = 0; i < static_cast<int>(s.tools.size()); ++i)
        if (SameTool(s.tools[i], info.hwnd, info.uId)) return i;
    return -1;
}

// The tool under a screen point.
int ToolAt(const TipState& s, POINT screen) {
    const HWND under = WindowFromPoint(screen);
    for (int i = 0; i < static_cast<int>(s.tools.size()); ++i) {
        const Tool& t = s.tools[i];
        if (t.flags & TTF_IDISHWND) {
            const HWND w{t.id};
            if (under == w) return i;
            continue;
        }
        if (under != t.window) continue;
        POINT local = screen;
        ScreenToClient(t.window, &local);
        if (local.x >= t.rect.left && local.x < t.rect.right && local.y >= t.rect.top && local.y < t.rect.bottom)
            return i;
    }
    return -1;
}

// The tool's text: its own, or asked of its window with an 80-character
// buffer (the narrow form for a window that is not Unicode).
std::u16string TextOf(HWND tip, Tool& tool) {
    if (!tool.callback) return tool.text;
    const UINT_PTR id = tool.id;
    if (!IsWindowUnicode(tool.window)) {
        struct {
            NMHDR hdr;
            char* lpszText = nullptr;
            char szText[80] = {};
            HINSTANCE hinst;
            UINT uFlags = 0;
            LPARAM lParam = 0;
        } narrow;
        narrow.uFlags = tool.flags;
        narrow.lParam = tool.data;
        narrow.hdr.hwndFrom = tip;
        narrow.hdr.idFrom = id;
        narrow.hdr.code = TTN_NEEDTEXTA;
        SendMessage(tool.window, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&narrow));
        narrow.szText[79] = 0;
        const char* text = narrow.lpszText ? narrow.lpszText : narrow.szText;
        return DecodeCodePage(text, 932).value_or(u"");
    }
    NMTTDISPINFO info;
    info.uFlags = tool.flags;
    info.lParam = tool.data;
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_GETDISPINFO;
    SendMessage(tool.window, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    info.szText[79] = 0;
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) return info.lpszText;
    return info.szText;
}

void Pop(HWND tip, TipState& s) {
    KillTimer(tip, kPopTimer);
    if (s.shown < 0) return;
    const Tool tool = s.tools[s.shown];
    s.shown = -1;
    ShowWindow(tip, SW_HIDE);
    NMHDR header;
    header.hwndFrom = tip;
    header.idFrom = tool.id;
    header.code = TTN_POP;
    SendMessage(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

void Show(HWND tip, TipState& s, int index) {
    Tool& tool = s.tools[index];
    const std::u16string text = TextOf(tip, tool);
    if (text.empty() || !IsWindow(tip)) return;
    SendMessage(tip, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const LOGFONTW font = FontRecord(ControlFont(s.font));
    const LONG line = font_metrics::Metrics(font).tmHeight;
    RECT bounds{0, 0, s.maxWidth > 0 ? s.maxWidth : 0x7FFF, 0x7FFF};
    const TextLayout layout =
        LayoutText(font, text, bounds, DT_NOPREFIX | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    LONG width = 0;
    for (const auto& l : layout.lines) width = std::max(width, l.width);
    const LONG lines = std::max<LONG>(1, static_cast<LONG>(layout.lines.size()));
    s.shown = index;
    SetWindowPos(tip, HWND_TOP, s.pointer.x, s.pointer.y + kBelowPointer, width + 8, lines * line + 6,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(tip, nullptr, TRUE);
    SetTimer(tip, kPopTimer, s.autoPop, nullptr);
}

// The pointer's news from the tools' windows.
void Relay(HWND tip, TipState& s, const MSG& msg) {
    if (!s.active || !IsWindow(msg.hwnd)) return;
    switch (msg.message) {
        case WM_MOUSEMOVE: {
            POINT screen = POINT{static_cast<short>(msg.lParam & 0xFFFF), static_cast<short>((msg.lParam >> 16) & 0xFFFF)};
            ClientToScreen(msg.hwnd, &screen);
            s.pointer = screen;
            // After the auto-pop the tip comes back only once the pointer
            // has left its tool.
            const int tool = ToolAt(s, screen);
            if (tool == s.hovered) return;
            s.hovered = tool;
            const bool wasShowing = s.shown >= 0;
            Pop(tip, s);
            if (tool >= 0) SetTimer(tip, kShowTimer, wasShowing ? s.reshow : s.initial, nullptr);
            else KillTimer(tip, kShowTimer);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            KillTimer(tip, kShowTimer);
            Pop(tip, s);
            return;
        default:
            return;
    }
}

void Subclass(HWND tip, HWND tool) {
    thread_local std::vector<HWND> subclassed;
    if (std::find(subclassed.begin(), subclassed.end(), tool) != subclassed.end()) return;
    subclassed.push_back(tool);
    auto original = std::make_shared<WNDPROC>();
    *original = SetWindowProc(tool, [tip, original](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN) {
            if (TipState* s = Tips::Find(tip)) {
                MSG msg;
                msg.hwnd = w;
                msg.message = m;
                msg.wParam = wp;
                msg.lParam = lp;
                Relay(tip, *s, msg);
            }
        }
        if (m == WM_NCDESTROY) {
            auto& list = subclassed;
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
        }
        return CallWindowProc(*original, w, m, wp, lp);
    });
}

void Paint(HWND tip, HDC dc, const TipState& s) {
    RECT client;
    GetClientRect(tip, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::u16string text = GetWindowString(tip);
    RECT area{client.left + 4, client.top + 3, client.right - 4, client.bottom - 3};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area,
             DT_NOPREFIX | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, previous);
}

}  // namespace

LRESULT ToolTipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
    TipState& s = Tips::Of(tip);
    switch (message) {
        case WM_NCDESTROY:
            Tips::Forget(tip);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case TTM_ACTIVATE:
            s.active = wParam != 0;
            if (!s.active) {
                KillTimer(tip, kShowTimer);
                Pop(tip, s);
            }
            return 0;
        case TTM_SETDELAYTIME: {
            const int value = static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam)));
            if (wParam == TTDT_INITIAL) s.initial = value < 0 ? 500 : static_cast<UINT>(value);
            else if (wParam == TTDT_AUTOPOP) s.autoPop = value < 0 ? 5000 : static_cast<UINT>(value);
            else if (wParam == TTDT_RESHOW) s.reshow = value < 0 ? 100 : static_cast<UINT>(value);
            else if (wParam == TTDT_AUTOMATIC) {
                const UINT initial = value < 0 ? 500 : static_cast<UINT>(value);
                s.initial = initial;
                s.autoPop = initial * 10;
                s.reshow = initial / 5;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            return wParam == TTDT_AUTOPOP ? s.autoPop : wParam == TTDT_RESHOW ? s.reshow : s.initial;
        case TTM_ADDTOOL: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info || !IsWindow(info->hwnd) || FindTool(s, *info) >= 0) return FALSE;
            Tool tool;
            tool.flags = info->uFlags;
            tool.window = info->hwnd;
            tool.id = info->uId;
            tool.rect = info->rect;
            tool.instance = info->hinst;
            tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
            if (!tool.callback && info->lpszText) tool.text = info->lpszText;
            tool.data = info->lParam;
            s.tools.push_back(tool);
            if (tool.flags & TTF_SUBCLASS) Subclass(tip, (tool.flags & TTF_IDISHWND) ? HWND{tool.id} : tool.window);
            return TRUE;
        }
        case TTM_DELTOOL: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            const int index = info ? FindTool(s, *info) : -1;
            if (index < 0) return 0;
            if (s.shown == index) Pop(tip, s);
            if (s.shown > index) --s.shown;
            s.hovered = -1;
            s.tools.erase(s.tools.begin() + index);
            return 0;
        }
        case TTM_NEWTOOLRECT:
        case TTM_SETTOOLINFO:
        case TTM_UPDATETIPTEXT: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            const int index = info ? FindTool(s, *info) : -1;
            if (index < 0) return 0;
            Tool& tool = s.tools[index];
            if (message != TTM_UPDATETIPTEXT) tool.rect = info->rect;
            if (message == TTM_SETTOOLINFO) {
                tool.flags = info->uFlags;
                tool.data = info->lParam;
            }
            if (message != TTM_NEWTOOLRECT) {
                tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
                tool.text = !tool.callback && info->lpszText ? info->lpszText : u"";
                if (s.shown == index) Show(tip, s, index);
            }
            return 0;
        }
        case TTM_GETTOOLINFO:
        case TTM_GETTEXT: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            const int index = info ? FindTool(s, *info) : -1;
            if (index < 0) return FALSE;
            const Tool& tool = s.tools[index];
            if (message == TTM_GETTOOLINFO) {
                info->uFlags = tool.flags;
                info->rect = tool.rect;
                info->hinst = tool.instance;
                info->lParam = tool.data;
                if (tool.callback) info->lpszText = LPSTR_TEXTCALLBACK;
            }
            if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACK && !tool.callback) {
                // 80 units at most, as a tool's text is.
                const std::size_t n = std::min<std::size_t>(tool.text.size(), 79);
                std::copy_n(tool.text.begin(), n, info->lpszText);
                info->lpszText[n] = 0;
            }
            return TRUE;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(s.tools.size());
        case TTM_RELAYEVENT:
            if (lParam) Relay(tip, s, *reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_SETMAXTIPWIDTH:
            return std::exchange(s.maxWidth, static_cast<int>(lParam));
        case TTM_GETMAXTIPWIDTH:
            return s.maxWidth;
        case TTM_POP:
            KillTimer(tip, kShowTimer);
            Pop(tip, s);
            return 0;
        case TTM_UPDATE:
            if (s.shown >= 0) Show(tip, s, s.shown);
            return 0;
        case WM_TIMER:
            if (wParam == kShowTimer) {
                KillTimer(tip, kShowTimer);
                if (s.active && s.hovered >= 0 && s.hovered < static_cast<int>(s.tools.size())) Show(tip, s, s.hovered);
            } else if (wParam == kPopTimer) {
                Pop(tip, s);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(tip, &paint);
            Paint(tip, dc, s);
            EndPaint(tip, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(tip, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
