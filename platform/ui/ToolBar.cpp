#include "platform/ui/ToolBar.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Blits.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBarCustomize.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro {
namespace {

std::mutex& HandleLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<DWORD, ULONG_PTR>& Handles() {
    static auto* handles = new std::map<DWORD, ULONG_PTR>;
    return *handles;
}

}  // namespace

DWORD ToolBarDataHandle(ULONG_PTR value) {
    if (value == 0) return 0;
    std::lock_guard guard(HandleLock());
    static DWORD next = 1;
    const DWORD handle = next++;
    Handles()[handle] = value;
    return handle;
}

ULONG_PTR ToolBarDataValue(DWORD handle) {
    std::lock_guard guard(HandleLock());
    auto it = Handles().find(handle);
    return it == Handles().end() ? 0 : it->second;
}

void ReleaseToolBarDataHandle(DWORD handle) {
    std::lock_guard guard(HandleLock());
    Handles().erase(handle);
}

namespace ui_detail {
namespace {

struct ToolBarState {
    std::vector<TBBUTTON> buttons;
    std::vector<std::u16string> strings;
    SIZE bitmap{kToolDefaultBitmapWidth, kToolDefaultBitmapHeight};
    SIZE least{0, 0};  // TB_SETBUTTONSIZE
    std::map<int, HIMAGELIST> images, hotImages;
    DWORD extended = 0;
    HWND owner;
    HWND tips;
    HFONT font;
    int pressed = -1;   // the button held down, by index
    int hot = -1;       // the button under the pointer
    bool inArrow = false;
    int version = 5;
    int indent = 0;  // TB_SETINDENT: room before the first button of each row
};

using States = ControlStates<ToolBarState>;

HWND Owner(HWND window, const ToolBarState& s) { return s.owner ? s.owner : GetParent(window); }

int LineHeight(const ToolBarState& s) { return font_metrics::Metrics(FontRecord(ControlFont(s.font))).tmHeight; }

LONG LabelWidth(const ToolBarState& s, const TBBUTTON& b) {
    if (b.iString < 0 || b.iString >= static_cast<int>(s.strings.size())) return 0;
    return font_metrics::TextWidth(FontRecord(ControlFont(s.font)), s.strings[static_cast<std::size_t>(b.iString)]);
}

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & BTNS_SEP) != 0; }
bool IsHidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }

bool HasArrow(const ToolBarState& s, const TBBUTTON& b) {
    return (b.fsStyle & BTNS_WHOLEDROPDOWN) || ((b.fsStyle & BTNS_DROPDOWN) && (s.extended & TBSTYLE_EX_DRAWDDARROWS));
}

bool ShowsText(HWND window, const ToolBarState& s, const TBBUTTON& b) {
    if (IsSeparator(b) || b.iString < 0) return false;
    const bool list = (WindowStyle(window) & TBSTYLE_LIST) != 0;
    if (list && (s.extended & TBSTYLE_EX_MIXEDBUTTONS)) return (b.fsStyle & BTNS_SHOWTEXT) != 0;
    return true;
}

struct Layout {
    std::vector<RECT> rects;  // per button; empty for hidden ones
    SIZE total{0, 0};
    int rows = 1;
};

Layout ComputeLayout(HWND window, const ToolBarState& s) {
    Layout layout;
    const bool list = (WindowStyle(window) & TBSTYLE_LIST) != 0;
    const int lineHeight = LineHeight(s);
    const LONG plainWidth = s.bitmap.cx + kToolButtonPadX;
    const LONG plainHeight = s.bitmap.cy + kToolButtonPadY;
    bool labels = false;
    LONG widestLabel = 0;
    for (const TBBUTTON& b : s.buttons) {
        if (IsHidden(b) || !ShowsText(window, s, b)) continue;
        labels = true;
        widestLabel = std::max(widestLabel, LabelWidth(s, b));
    }
    LONG height = plainHeight;
    LONG sharedWidth = plainWidth;
    if (labels && !list) {
        sharedWidth = std::max(plainWidth, widestLabel + kToolLabelPadX);
        height = s.bitmap.cy + kToolButtonPadY + lineHeight + kToolLabelPadY;
    } else if (labels && list) {
        height = std::max(plainHeight, static_cast<LONG>(lineHeight + kToolButtonPadY));
    }
    height = std::max(height, s.least.cy);
    LONG x = s.indent, y = 0;
    for (const TBBUTTON& b : s.buttons) {
        if (IsHidden(b)) {
            layout.rects.push_back(RECT{});
            continue;
        }
        LONG width;
        if (IsSeparator(b)) {
            width = b.iBitmap > 0 ? b.iBitmap : kToolSeparatorWidth;
        } else {
            width = list ? plainWidth + (ShowsText(window, s, b) ? LabelWidth(s, b) + kToolLabelPadX : 0) : sharedWidth;
            width = std::max(width, s.least.cx);
            if (HasArrow(s, b)) width += kToolDropDownWidth;
        }
        layout.rects.push_back(RECT{x, y, x + width, y + height});
        layout.total.cx = std::max(layout.total.cx, x + width);
        layout.total.cy = std::max(layout.total.cy, y + height);
        x += width;
        if (b.fsState & TBSTATE_WRAP) {
            y += height + (IsSeparator(b) ? width : 0);
            x = s.indent;
            ++layout.rows;
        }
    }
    if (layout.total.cy == 0) layout.total.cy = height;
    return layout;
}

int IndexOfCommand(const ToolBarState& s, int id) {
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].idCommand == id && !IsSeparator(s.buttons[i])) return static_cast<int>(i);
    return -1;
}

int ButtonAt(HWND window, const ToolBarState& s, POINT p) {
    const Layout layout = ComputeLayout(window, s);
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        const RECT& r = layout.rects[i];
        if (IsHidden(s.buttons[i]) || IsSeparator(s.buttons[i])) continue;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

// The tips: one tool per button, its text asked of the owner.
void UpdateTools(HWND window, ToolBarState& s) {
    if (!s.tips) return;
    while (SendMessage(s.tips, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        TOOLINFO info;
        if (!SendMessage(s.tips, 0x0400 + 59 /* TTM_ENUMTOOLS */, 0, reinterpret_cast<LPARAM>(&info))) break;
        SendMessage(s.tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }
    const Layout layout = ComputeLayout(window, s);
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (IsHidden(b) || IsSeparator(b)) continue;
        TOOLINFO info;
        info.hwnd = window;
        info.uId = static_cast<UINT_PTR>(b.idCommand);
        info.rect = layout.rects[i];
        info.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(s.tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void Changed(HWND window, ToolBarState& s) {
    UpdateTools(window, s);
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT Notify(HWND window, ToolBarState& s, UINT code, int item, const RECT* rect = nullptr) {
    NMTOOLBAR notification;
    notification.iItem = item;
    const int index = IndexOfCommand(s, item);
    if (index >= 0) notification.tbButton = s.buttons[static_cast<std::size_t>(index)];
    if (rect) notification.rcButton = *rect;
    return SendNotify(window, code, notification, Owner(window, s));
}

void Click(HWND window, ToolBarState& s, int index) {
    TBBUTTON& b = s.buttons[static_cast<std::size_t>(index)];
    if (b.fsStyle & BTNS_CHECK) {
        if (b.fsStyle & BTNS_GROUP) {
            // The others of the group (the run of group buttons around it) go up.
            for (int i = index - 1; i >= 0 && (s.buttons[static_cast<std::size_t>(i)].fsStyle & BTNS_GROUP); --i)
                s.buttons[static_cast<std::size_t>(i)].fsState &= ~TBSTATE_CHECKED;
            for (std::size_t i = static_cast<std::size_t>(index) + 1; i < s.buttons.size() && (s.buttons[i].fsStyle & BTNS_GROUP); ++i)
                s.buttons[i].fsState &= ~TBSTATE_CHECKED;
            b.fsState |= TBSTATE_CHECKED;
        } else {
            b.fsState ^= TBSTATE_CHECKED;
        }
    }
    const int id = b.idCommand;
    InvalidateRect(window, nullptr, TRUE);
    SendMessage(Owner(window, s), WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), static_cast<LPARAM>(window.Value()));
}

void Paint(HWND window, ToolBarState& s) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    const Layout layout = ComputeLayout(window, s);
    const bool list = (WindowStyle(window) & TBSTYLE_LIST) != 0;
    const bool flat = (WindowStyle(window) & TBSTYLE_FLAT) != 0;
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (IsHidden(b)) continue;
        RECT r = layout.rects[i];
        if (IsSeparator(b)) {
            const LONG middle = (r.left + r.right) / 2;
            RECT line{middle - 1, r.top + 2, middle + 1, r.bottom - 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || s.pressed == static_cast<int>(i);
        if (down) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        else if (!flat || s.hot == static_cast<int>(i)) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        const int listIndex = HIWORD(static_cast<DWORD>(b.iBitmap));
        const int image = LOWORD(static_cast<DWORD>(b.iBitmap));
        auto lists = s.hot == static_cast<int>(i) && s.hotImages.count(listIndex) ? s.hotImages : s.images;
        const int imageX = r.left + (list ? kToolButtonPadX / 2 : ((r.right - r.left - (HasArrow(s, b) ? kToolDropDownWidth : 0)) - s.bitmap.cx) / 2);
        const int imageY = r.top + kToolButtonPadY / 2;
        if (auto it = lists.find(listIndex); it != lists.end() && it->second)
            ImageList_Draw(it->second, image, dc, imageX, imageY, 0);
        if (ShowsText(window, s, b)) {
            const std::u16string& label = s.strings[static_cast<std::size_t>(b.iString)];
            RECT text = list ? RECT{imageX + s.bitmap.cx + kToolLabelPadX / 2, r.top, r.right, r.bottom}
                             : RECT{r.left, imageY + s.bitmap.cy + kToolLabelPadY, r.right, r.bottom};
            SetTextColor(dc, GetSysColor((b.fsState & TBSTATE_ENABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            DrawText(dc, label.c_str(), static_cast<int>(label.size()), &text,
                     (list ? DT_LEFT | DT_VCENTER : DT_CENTER) | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (HasArrow(s, b)) {
            RECT arrow{r.right - kToolDropDownWidth, r.top, r.right, r.bottom};
            if (!(b.fsStyle & BTNS_WHOLEDROPDOWN)) DrawEdge(dc, &arrow, BDR_RAISEDINNER, BF_LEFT);
        }
    }
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

// Strings from a resource id, or from a list of texts each ended by a NUL
// with an empty one at the end; answers the index of the first added.
LRESULT AddStrings(ToolBarState& s, WPARAM instance, LPARAM text) {
    const LRESULT first = static_cast<LRESULT>(s.strings.size());
    if (instance) {
        char16_t buffer[512];
        const int length = LoadString(HINSTANCE{instance}, static_cast<UINT>(text), buffer, 512);
        if (length <= 0) return -1;
        // A resource string holds the texts separated by its first character.
        const std::u16string whole(buffer, static_cast<std::size_t>(length));
        const char16_t separator = whole[0];
        std::size_t at = 1;
        while (at <= whole.size()) {
            const std::size_t end = whole.find(separator, at);
            const std::size_t stop = end == std::u16string::npos ? whole.size() : end;
            if (stop > at || end != std::u16string::npos) s.strings.push_back(whole.substr(at, stop - at));
            if (end == std::u16string::npos) break;
            at = end + 1;
        }
        return first;
    }
    const auto* p = reinterpret_cast<const char16_t*>(text);
    if (!p) return -1;
    while (*p) {
        const std::u16string one(p);
        s.strings.push_back(one);
        p += one.size() + 1;
    }
    return first;
}

// The saved arrangement: a binary value under the key the caller names.
bool SaveToolBarState(const TBSAVEPARAMS& where, const void* data, std::size_t size) {
    HKEY key{};
    if (RegCreateKeyExW(where.hkr, where.pszSubKey ? where.pszSubKey : u"", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExW(key, where.pszValueName, 0, REG_BINARY, static_cast<const BYTE*>(data),
                                       static_cast<DWORD>(size));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool LoadToolBarState(const TBSAVEPARAMS& where, std::string& bytes) {
    HKEY key{};
    if (RegOpenKeyExW(where.hkr, where.pszSubKey ? where.pszSubKey : u"", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExW(key, where.pszValueName, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type == REG_BINARY && size <= 64 * 1024) {
        bytes.assign(size, '\0');
        status = RegQueryValueExW(key, where.pszValueName, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    } else {
        status = ERROR_INVALID_DATA;
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

struct SavedButton {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    int iString;
};

}  // namespace

HWND ToolBarOwner(HWND bar) {
    const ToolBarState* s = States::Find(bar);
    return s && s->owner ? s->owner : GetParent(bar);
}

LRESULT ToolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            States::Of(window);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_CREATE: {
            ToolBarState& s = States::Of(window);
            if (WindowStyle(window) & TBSTYLE_TOOLTIPS)
                s.tips = CreateWindowEx(0, u"tooltips_class32", u"", WS_POPUP, 0, 0, 0, 0, window, HMENU{}, HINSTANCE{},
                                        nullptr);
            return 0;
        }
        case WM_SETFONT:
            States::Of(window).font = HFONT{wParam};
            Changed(window, States::Of(window));
            return 0;
        case WM_GETFONT: return static_cast<LRESULT>(States::Of(window).font.Value());
        case TB_BUTTONSTRUCTSIZE: return 0;
        case CCM_SETVERSION: {
            const int previous = States::Of(window).version;
            States::Of(window).version = static_cast<int>(wParam);
            return previous;
        }
        case CCM_GETVERSION: return States::Of(window).version;
        case TB_ADDBUTTONS:
        case TB_INSERTBUTTON: {
            ToolBarState& s = States::Of(window);
            if (!lParam) return FALSE;
            const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
            if (message == TB_ADDBUTTONS) {
                s.buttons.insert(s.buttons.end(), buttons, buttons + wParam);
            } else {
                const std::size_t at = std::min<std::size_t>(wParam, s.buttons.size());
                s.buttons.insert(s.buttons.begin() + static_cast<std::ptrdiff_t>(at), *buttons);
            }
            Changed(window, s);
            return TRUE;
        }
        case TB_DELETEBUTTON: {
            ToolBarState& s = States::Of(window);
            if (wParam >= s.buttons.size()) return FALSE;
            s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
            Changed(window, s);
            return TRUE;
        }
        case TB_BUTTONCOUNT: return static_cast<LRESULT>(States::Of(window).buttons.size());
        case TB_GETBUTTON: {
            const ToolBarState& s = States::Of(window);
            if (wParam >= s.buttons.size() || !lParam) return FALSE;
            *reinterpret_cast<TBBUTTON*>(lParam) = s.buttons[wParam];
            return TRUE;
        }
        case TB_COMMANDTOINDEX: return IndexOfCommand(States::Of(window), static_cast<int>(wParam));
        case TB_GETITEMRECT: {
            ToolBarState& s = States::Of(window);
            if (wParam >= s.buttons.size() || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ComputeLayout(window, s).rects[wParam];
            return TRUE;
        }
        case TB_SETBUTTONSIZE: {
            ToolBarState& s = States::Of(window);
            s.least = SIZE{LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
            Changed(window, s);
            return TRUE;
        }
        case TB_SETINDENT: {
            ToolBarState& s = States::Of(window);
            s.indent = std::max(0, static_cast<int>(wParam));
            Changed(window, s);
            return TRUE;
        }
        case TB_GETBUTTONSIZE: {
            ToolBarState& s = States::Of(window);
            const Layout layout = ComputeLayout(window, s);
            for (std::size_t i = 0; i < s.buttons.size(); ++i)
                if (!IsSeparator(s.buttons[i]) && !IsHidden(s.buttons[i])) {
                    const RECT& r = layout.rects[i];
                    return MAKELONG(r.right - r.left, r.bottom - r.top);
                }
            return MAKELONG(s.bitmap.cx + kToolButtonPadX, s.bitmap.cy + kToolButtonPadY);
        }
        case TB_SETBITMAPSIZE: {
            ToolBarState& s = States::Of(window);
            s.bitmap = SIZE{LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
            Changed(window, s);
            return TRUE;
        }
        case TB_AUTOSIZE: {
            ToolBarState& s = States::Of(window);
            if (WindowStyle(window) & CCS_NORESIZE) return 0;
            const Layout layout = ComputeLayout(window, s);
            RECT area{};
            if (const HWND parent = GetParent(window)) GetClientRect(parent, &area);
            SetWindowPos(window, HWND{}, 0, 0, area.right, layout.total.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case TB_ADDSTRING: return AddStrings(States::Of(window), wParam, lParam);
        case TB_GETBUTTONTEXT: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            if (index < 0) return -1;
            const int string = s.buttons[static_cast<std::size_t>(index)].iString;
            if (string < 0 || string >= static_cast<int>(s.strings.size())) return -1;
            const std::u16string& text = s.strings[static_cast<std::size_t>(string)];
            if (lParam) {
                auto* out = reinterpret_cast<char16_t*>(lParam);
                std::copy(text.begin(), text.end(), out);
                out[text.size()] = u'\0';
            }
            return static_cast<LRESULT>(text.size());
        }
        case TB_SETIMAGELIST:
        case TB_SETHOTIMAGELIST: {
            ToolBarState& s = States::Of(window);
            auto& lists = message == TB_SETIMAGELIST ? s.images : s.hotImages;
            const HIMAGELIST previous = lists[static_cast<int>(wParam)];
            lists[static_cast<int>(wParam)] = HIMAGELIST{static_cast<std::uint64_t>(lParam)};
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(previous.Value());
        }
        case TB_GETIMAGELIST:
        case TB_GETHOTIMAGELIST: {
            ToolBarState& s = States::Of(window);
            const auto& lists = message == TB_GETIMAGELIST ? s.images : s.hotImages;
            auto it = lists.find(static_cast<int>(wParam));
            return it == lists.end() ? 0 : static_cast<LRESULT>(it->second.Value());
        }
        case TB_CHANGEBITMAP:
        case TB_GETBITMAP: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            if (index < 0) return message == TB_GETBITMAP ? -1 : FALSE;
            if (message == TB_GETBITMAP) return s.buttons[static_cast<std::size_t>(index)].iBitmap;
            s.buttons[static_cast<std::size_t>(index)].iBitmap = static_cast<int>(lParam);
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TB_ENABLEBUTTON:
        case TB_CHECKBUTTON:
        case TB_PRESSBUTTON:
        case TB_HIDEBUTTON: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            if (index < 0) return FALSE;
            const BYTE bit = message == TB_ENABLEBUTTON ? TBSTATE_ENABLED
                             : message == TB_CHECKBUTTON ? TBSTATE_CHECKED
                             : message == TB_PRESSBUTTON ? TBSTATE_PRESSED
                                                         : TBSTATE_HIDDEN;
            BYTE& state = s.buttons[static_cast<std::size_t>(index)].fsState;
            if (LOWORD(static_cast<DWORD>(lParam))) state |= bit;
            else state &= static_cast<BYTE>(~bit);
            if (message == TB_HIDEBUTTON) Changed(window, s);
            else InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONHIDDEN: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            if (index < 0) return FALSE;
            const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                             : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                                             : TBSTATE_HIDDEN;
            return (s.buttons[static_cast<std::size_t>(index)].fsState & bit) ? TRUE : FALSE;
        }
        case TB_SETSTATE: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            if (index < 0) return FALSE;
            const BYTE previous = s.buttons[static_cast<std::size_t>(index)].fsState;
            s.buttons[static_cast<std::size_t>(index)].fsState = static_cast<BYTE>(LOWORD(static_cast<DWORD>(lParam)));
            if ((previous ^ s.buttons[static_cast<std::size_t>(index)].fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP))
                Changed(window, s);
            else InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TB_GETSTATE: {
            ToolBarState& s = States::Of(window);
            const int index = IndexOfCommand(s, static_cast<int>(wParam));
            return index < 0 ? -1 : s.buttons[static_cast<std::size_t>(index)].fsState;
        }
        case TB_SETEXTENDEDSTYLE: {
            ToolBarState& s = States::Of(window);
            const DWORD previous = s.extended;
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            s.extended = (s.extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
            Changed(window, s);
            return previous;
        }
        case TB_GETEXTENDEDSTYLE: return States::Of(window).extended;
        case TB_SETSTYLE:
            SetWindowLong(window, GWL_STYLE, static_cast<LONG>(lParam));
            Changed(window, States::Of(window));
            return 0;
        case TB_GETSTYLE: return WindowStyle(window);
        case TB_SETPARENT: {
            ToolBarState& s = States::Of(window);
            const HWND previous = Owner(window, s);
            s.owner = HWND{wParam};
            return static_cast<LRESULT>(previous.Value());
        }
        case TB_GETTOOLTIPS: return static_cast<LRESULT>(States::Of(window).tips.Value());
        case TB_GETROWS: return ComputeLayout(window, States::Of(window)).rows;
        case TB_SETCMDID: {
            ToolBarState& s = States::Of(window);
            if (wParam >= s.buttons.size()) return FALSE;
            s.buttons[wParam].idCommand = static_cast<int>(lParam);
            Changed(window, s);
            return TRUE;
        }
        case TB_SAVERESTORE: {
            // lParam: TBSAVEPARAMS (the key, the subkey and the value).
            const auto* where = reinterpret_cast<const TBSAVEPARAMS*>(lParam);
            if (!where) return FALSE;
            ToolBarState& s = States::Of(window);
            if (wParam) {
                std::vector<SavedButton> saved;
                for (const TBBUTTON& b : s.buttons) saved.push_back({b.iBitmap, b.idCommand, b.fsState, b.fsStyle, b.iString});
                return SaveToolBarState(*where, saved.data(), saved.size() * sizeof(SavedButton)) ? TRUE : FALSE;
            }
            std::string bytes;
            if (!LoadToolBarState(*where, bytes) || bytes.size() % sizeof(SavedButton) != 0) return FALSE;
            std::vector<SavedButton> saved(bytes.size() / sizeof(SavedButton));
            std::memcpy(saved.data(), bytes.data(), bytes.size());
            std::vector<TBBUTTON> restored;
            for (const SavedButton& b : saved) {
                TBBUTTON button;
                button.iBitmap = b.iBitmap;
                button.idCommand = b.idCommand;
                button.fsState = b.fsState;
                button.fsStyle = b.fsStyle;
                // A string index the bar no longer has is dropped, never read past.
                button.iString = b.iString >= 0 && b.iString < static_cast<int>(s.strings.size()) ? b.iString : -1;
                restored.push_back(button);
            }
            s.buttons = std::move(restored);
            Changed(window, s);
            Notify(window, s, TBN_TOOLBARCHANGE, 0);
            return TRUE;
        }
        case TB_CUSTOMIZE: return CustomizeToolBar(window);
        case WM_MOUSEMOVE: {
            ToolBarState& s = States::Of(window);
            const POINT p = PointFromLParam(lParam);
            if (s.tips) {
                MSG relay;
                relay.hwnd = window;
                relay.message = message;
                relay.wParam = wParam;
                relay.lParam = lParam;
                SendMessage(s.tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
            }
            const int hot = ButtonAt(window, s, p);
            if (hot != s.hot) {
                s.hot = hot;
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            ToolBarState& s = States::Of(window);
            const POINT p = PointFromLParam(lParam);
            if (s.tips) SendMessage(s.tips, TTM_POP, 0, 0);
            const int index = ButtonAt(window, s, p);
            if (index < 0) return 0;
            const TBBUTTON& b = s.buttons[static_cast<std::size_t>(index)];
            if (!(b.fsState & TBSTATE_ENABLED)) return 0;
            const RECT r = ComputeLayout(window, s).rects[static_cast<std::size_t>(index)];
            const bool arrow = HasArrow(s, b) &&
                               ((b.fsStyle & BTNS_WHOLEDROPDOWN) || p.x >= r.right - kToolDropDownWidth ||
                                !(s.extended & TBSTYLE_EX_DRAWDDARROWS));
            if (arrow) {
                Notify(window, s, TBN_DROPDOWN, b.idCommand, &r);
                return 0;
            }
            s.pressed = index;
            SetCapture(window);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_LBUTTONUP: {
            ToolBarState& s = States::Of(window);
            const int pressed = std::exchange(s.pressed, -1);
            if (GetCapture() == window) ReleaseCapture();
            if (pressed < 0) return 0;
            InvalidateRect(window, nullptr, TRUE);
            if (ButtonAt(window, s, PointFromLParam(lParam)) == pressed) Click(window, s, pressed);
            return 0;
        }
        case WM_CAPTURECHANGED: States::Of(window).pressed = -1; return 0;
        case WM_NOTIFY: {
            // The tip asks the owner for the button's text.
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            ToolBarState& s = States::Of(window);
            if (header && header->hwndFrom == s.tips) return SendMessage(Owner(window, s), WM_NOTIFY, wParam, lParam);
            return 0;
        }
        case WM_PAINT: Paint(window, States::Of(window)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_NCDESTROY:
            if (ToolBarState* s = States::Find(window); s && s->tips && IsWindow(s->tips)) DestroyWindow(s->tips);
            States::Forget(window);
            return DefWindowProc(window, message, wParam, lParam);
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace ui_detail
}  // namespace pennaro
