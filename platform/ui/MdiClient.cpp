#include "platform/ui/MdiClient.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro {
namespace ui_detail {
namespace {

constexpr UINT kWindowListSeparatorId = 0;  // the separator before the list has no command

struct MdiState {
    HMENU windowMenu;
    UINT firstChildId = 0;
    std::vector<HWND> children;  // in creation order (the window list's order)
    std::vector<HWND> recent;    // most recently active first
    HWND active;
    bool listed = false;  // the window list is in the window menu
};

using States = ControlStates<MdiState>;

bool IsMaximized(HWND window) { return window && (WindowStyle(window) & WS_MAXIMIZE); }

// Takes the list out of the window menu: every item from the separator
// before the first child's id on.
void RemoveWindowList(MdiState& s) {
    if (!s.windowMenu || !s.listed) return;
    for (int i = GetMenuItemCount(s.windowMenu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(s.windowMenu, i);
        if (id >= s.firstChildId && id < s.firstChildId + 0x100) {
            DeleteMenu(s.windowMenu, static_cast<UINT>(i), MF_BYPOSITION);
            continue;
        }
        if (id == kWindowListSeparatorId && i == GetMenuItemCount(s.windowMenu) - 1) {
            DeleteMenu(s.windowMenu, static_cast<UINT>(i), MF_BYPOSITION);
            break;
        }
    }
    s.listed = false;
}

void RefreshWindowList(MdiState& s) {
    RemoveWindowList(s);
    if (!s.windowMenu || s.children.empty()) return;
    AppendMenu(s.windowMenu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        const std::u16string title = GetWindowString(s.children[i]);
        std::u16string text = u"&" + std::u16string(1, static_cast<char16_t>(u'1' + (i % 9))) + u" " + title;
        AppendMenu(s.windowMenu, MF_STRING | (s.children[i] == s.active ? MF_CHECKED : 0),
                   s.firstChildId + static_cast<UINT>(i), text.c_str());
    }
    s.listed = true;
}

// The children renumbered as the list shows them.
void Renumber(MdiState& s) {
    for (std::size_t i = 0; i < s.children.size(); ++i)
        SetWindowLongPtr(s.children[i], GWLP_ID, static_cast<LONG_PTR>(s.firstChildId + i));
}

void Activate(HWND client, HWND child) {
    MdiState& s = States::Of(client);
    const HWND previous = s.active;
    if (child == previous) {
        if (child && IsChild(client, child) && GetAncestor(client, GA_ROOT) == GetActiveWindow()) SetFocus(child);
        return;
    }
    if (child && std::find(s.children.begin(), s.children.end(), child) == s.children.end()) return;
    const bool wasMaximized = IsMaximized(previous);
    s.active = child;
    if (child) {
        s.recent.erase(std::remove(s.recent.begin(), s.recent.end(), child), s.recent.end());
        s.recent.insert(s.recent.begin(), child);
    }
    const auto value = [](HWND h) { return static_cast<LPARAM>(h.Value()); };
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_MDIACTIVATE, previous.Value(), value(child));
    }
    if (child) {
        // The one taking over a maximised window is maximised in its place.
        if (wasMaximized && !IsMaximized(child)) ShowWindow(child, SW_MAXIMIZE);
        if (wasMaximized && previous && IsWindow(previous)) ShowWindow(previous, SW_RESTORE);
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, previous.Value(), value(child));
        if (GetAncestor(client, GA_ROOT) == GetActiveWindow()) SetFocus(child);
    }
    RefreshWindowList(States::Of(client));
}

void Forget(HWND client, HWND child) {
    MdiState& s = States::Of(client);
    s.children.erase(std::remove(s.children.begin(), s.children.end(), child), s.children.end());
    s.recent.erase(std::remove(s.recent.begin(), s.recent.end(), child), s.recent.end());
    Renumber(s);
}

HWND Create(HWND client, const MDICREATESTRUCT& create) {
    MdiState& s = States::Of(client);
    const HWND previous = s.active;
    const bool maximize = (create.style & WS_MAXIMIZE) || IsMaximized(previous);
    const DWORD style = (create.style & ~(WS_MAXIMIZE | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION |
                        WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // A default place: cascaded after those there are.
    RECT area;
    GetClientRect(client, &area);
    const int index = static_cast<int>(s.children.size());
    const int x = create.x == CW_USEDEFAULT ? (index * kMdiCascadeStep) % std::max(1, static_cast<int>(area.right / 2))
                                            : create.x;
    const int y = create.x == CW_USEDEFAULT ? (index * kMdiCascadeStep) % std::max(1, static_cast<int>(area.bottom / 2))
                                            : create.y;
    const int cx = create.cx == CW_USEDEFAULT ? area.right * 3 / 4 : create.cx;
    const int cy = create.cy == CW_USEDEFAULT ? area.bottom * 3 / 4 : create.cy;
    const HWND child = CreateWindowEx(WS_EX_MDICHILD, create.szClass, create.szTitle ? create.szTitle : u"", style, x, y,
                                      cx, cy, client, HMENU{s.firstChildId + static_cast<UINT>(index)}, create.hOwner,
                                      const_cast<MDICREATESTRUCT*>(&create));
    if (!child) return {};
    MdiState& after = States::Of(client);  // creation may have run other MDI calls
    after.children.push_back(child);
    Renumber(after);
    if (maximize) ShowWindow(child, SW_SHOWMAXIMIZED);
    else if (!(WindowStyle(child) & WS_VISIBLE) && (create.style & WS_VISIBLE)) ShowWindow(child, SW_SHOW);
    Activate(client, child);
    return child;
}

// Every child that is shown and not minimised, in creation order.
std::vector<HWND> Arrangeable(const MdiState& s, bool skipDisabled) {
    std::vector<HWND> out;
    for (HWND child : s.children) {
        const DWORD style = WindowStyle(child);
        if (!(style & WS_VISIBLE) || (style & WS_MINIMIZE)) continue;
        if (skipDisabled && (style & WS_DISABLED)) continue;
        out.push_back(child);
    }
    return out;
}

void Cascade(HWND client) {
    MdiState& s = States::Of(client);
    RECT area;
    GetClientRect(client, &area);
    const std::vector<HWND> children = Arrangeable(s, false);
    const int width = area.right * 3 / 4, height = area.bottom * 3 / 4;
    int i = 0;
    // The active one goes last, on top.
    std::vector<HWND> order = children;
    std::stable_partition(order.begin(), order.end(), [&](HWND h) { return h != s.active; });
    for (HWND child : order) {
        if (IsMaximized(child)) ShowWindow(child, SW_RESTORE);
        MoveWindow(child, i * kMdiCascadeStep, i * kMdiCascadeStep, width, height, TRUE);
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ++i;
    }
}

void Tile(HWND client, WPARAM how) {
    MdiState& s = States::Of(client);
    RECT area;
    GetClientRect(client, &area);
    const std::vector<HWND> children = Arrangeable(s, (how & MDITILE_SKIPDISABLED) != 0);
    if (children.empty()) return;
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        if (IsMaximized(children[static_cast<std::size_t>(i)])) ShowWindow(children[static_cast<std::size_t>(i)], SW_RESTORE);
        if (how & MDITILE_HORIZONTAL) {
            const int top = area.bottom * i / n, bottom = area.bottom * (i + 1) / n;
            MoveWindow(children[static_cast<std::size_t>(i)], 0, top, area.right, bottom - top, TRUE);
        } else {
            const int left = area.right * i / n, right = area.right * (i + 1) / n;
            MoveWindow(children[static_cast<std::size_t>(i)], left, 0, right - left, area.bottom, TRUE);
        }
    }
}

void ArrangeIcons(HWND client) {
    MdiState& s = States::Of(client);
    RECT area;
    GetClientRect(client, &area);
    int i = 0;
    for (HWND child : s.children) {
        if (!(WindowStyle(child) & WS_MINIMIZE)) continue;
        RECT frame;
        GetWindowRect(child, &frame);
        const int height = frame.bottom - frame.top;
        SetWindowPos(child, HWND{}, i * kMinimizedWidth, area.bottom - height, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++i;
    }
}

HWND Next(HWND client, HWND from, bool previous) {
    MdiState& s = States::Of(client);
    if (s.children.size() < 2) return s.active;
    if (!from) from = s.active;
    auto it = std::find(s.children.begin(), s.children.end(), from);
    if (it == s.children.end()) return s.active;
    const std::size_t n = s.children.size();
    const std::size_t at = static_cast<std::size_t>(it - s.children.begin());
    return s.children[previous ? (at + n - 1) % n : (at + 1) % n];
}

// Children destroyed without WM_MDIDESTROY leave the client's lists; when
// the active one went, the one active before it takes over.
void Prune(HWND client) {
    MdiState* s = States::Find(client);
    if (!s) return;
    const auto gone = [](HWND child) { return !IsWindow(child); };
    if (std::none_of(s->children.begin(), s->children.end(), gone)) return;
    std::erase_if(s->children, gone);
    std::erase_if(s->recent, gone);
    Renumber(*s);
    if (s->active && !IsWindow(s->active)) {
        s->active = HWND{};
        if (!s->recent.empty()) Activate(client, s->recent.front());
    }
    RefreshWindowList(States::Of(client));
}

}  // namespace

LRESULT MdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCCREATE && message != WM_NCDESTROY) Prune(window);
    switch (message) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            MdiState& s = States::Of(window);
            if (const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
                s.windowMenu = ccs->hWindowMenu;
                s.firstChildId = ccs->idFirstChild;
            }
            return DefWindowProc(window, message, wParam, lParam);
        }
        case WM_MDICREATE:
            if (!lParam) return 0;
            return static_cast<LRESULT>(Create(window, *reinterpret_cast<const MDICREATESTRUCT*>(lParam)).Value());
        case WM_MDIDESTROY: {
            const HWND child{wParam};
            MdiState& s = States::Of(window);
            if (std::find(s.children.begin(), s.children.end(), child) == s.children.end()) return 0;
            const bool wasActive = s.active == child;
            const bool wasMaximized = IsMaximized(child);
            Forget(window, child);
            if (wasActive) s.active = HWND{};
            DestroyWindow(child);
            MdiState& after = States::Of(window);
            if (wasActive && !after.recent.empty()) {
                const HWND next = after.recent.front();
                if (wasMaximized && !IsMaximized(next)) ShowWindow(next, SW_MAXIMIZE);
                Activate(window, next);
            }
            RefreshWindowList(States::Of(window));
            return 0;
        }
        case WM_MDIACTIVATE: Activate(window, HWND{wParam}); return 0;
        case WM_MDIGETACTIVE: {
            MdiState& s = States::Of(window);
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = IsMaximized(s.active) ? TRUE : FALSE;
            return static_cast<LRESULT>(s.active.Value());
        }
        case WM_MDIMAXIMIZE: ShowWindow(HWND{wParam}, SW_MAXIMIZE); return 0;
        case WM_MDIRESTORE: ShowWindow(HWND{wParam}, SW_RESTORE); return 0;
        case WM_MDINEXT: Activate(window, Next(window, HWND{wParam}, lParam != 0)); return 0;
        case WM_MDICASCADE: Cascade(window); return 1;
        case WM_MDITILE: Tile(window, wParam); return 1;
        case WM_MDIICONARRANGE: ArrangeIcons(window); return 0;
        case WM_MDISETMENU: {
            MdiState& s = States::Of(window);
            const HWND frame = GetParent(window);
            const HMENU previous = GetMenu(frame);
            if (lParam && HMENU{static_cast<std::uint64_t>(lParam)} != s.windowMenu) {
                RemoveWindowList(s);
                s.windowMenu = HMENU{static_cast<std::uint64_t>(lParam)};
            }
            if (wParam && HMENU{wParam} != previous) SetMenu(frame, HMENU{wParam});
            RefreshWindowList(s);
            return static_cast<LRESULT>(previous.Value());
        }
        case WM_MDIREFRESHMENU: RefreshWindowList(States::Of(window)); return static_cast<LRESULT>(GetMenu(GetParent(window)).Value());
        case WM_SIZE: {
            // A maximised child keeps filling the client.
            MdiState& s = States::Of(window);
            for (HWND child : s.children)
                if (IsMaximized(child)) {
                    ShowWindow(child, SW_RESTORE);
                    ShowWindow(child, SW_MAXIMIZE);
                }
            return DefWindowProc(window, message, wParam, lParam);
        }
        case WM_SETFOCUS: {
            const MdiState* s = States::Find(window);
            if (s && s->active && IsWindow(s->active)) SetFocus(s->active);
            return 0;
        }
        case WM_NCDESTROY:
            if (MdiState* s = States::Find(window)) RemoveWindowList(*s);
            States::Forget(window);
            return DefWindowProc(window, message, wParam, lParam);
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace ui_detail

using namespace ui_detail;

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (client && lParam == 0) {
                const MdiState* s = States::Find(client);
                const UINT id = LOWORD(wParam);
                if (s && id >= s->firstChildId && id < s->firstChildId + s->children.size()) {
                    const HWND child = s->children[id - s->firstChildId];
                    if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
                    SendMessage(client, WM_MDIACTIVATE, child.Value(), 0);
                    return 0;
                }
            }
            break;
        case WM_SIZE:
            if (client && wParam != 1 /* SIZE_MINIMIZED */) {
                RECT area;
                GetClientRect(frame, &area);
                MoveWindow(client, 0, 0, area.right, area.bottom, TRUE);
            }
            return 0;
        case WM_SETFOCUS:
            if (client) SetFocus(client);
            return 0;
        default: break;
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND client = GetParent(child);
    switch (message) {
        case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, child.Value(), 0); return 0;
        case WM_MOUSEACTIVATE:
        case WM_CHILDACTIVATE: {
            const HWND active{static_cast<std::uint64_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))};
            if (active != child) SendMessage(client, WM_MDIACTIVATE, child.Value(), 0);
            return message == WM_MOUSEACTIVATE ? MA_ACTIVATE : 0;
        }
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, child.Value(), 0); return 0;
                case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, child.Value(), 0); return 0;
                case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
                case 0xF040 /* SC_NEXTWINDOW */: SendMessage(client, WM_MDINEXT, child.Value(), 0); return 0;
                case 0xF050 /* SC_PREVWINDOW */: SendMessage(client, WM_MDINEXT, child.Value(), 1); return 0;
                default: break;
            }
            break;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProc(child, message, wParam, lParam);
            SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
            return result;
        }
        default: break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
    const HWND active{static_cast<std::uint64_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))};
    if (!active) return FALSE;
    constexpr WPARAM kF6 = 0x75;
    if (msg->wParam == VK_F4) {
        SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == kF6) {
        SendMessage(client, WM_MDINEXT, active.Value(), GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace pennaro
