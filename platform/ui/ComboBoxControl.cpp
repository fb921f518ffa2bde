// The combo box: a selection field (an "Edit" child, or drawn by the combo
// box itself for a drop-down list) over a list ("ComboLBox"). A simple combo
// box keeps its list as a visible child under the field; a drop-down's list
// is a hidden popup the combo box owns, shown below the field with the mouse
// captured while open (not a modal loop: the thread's own loop goes on).
// The order of the notifications is written down in ListControls.h.
#include <algorithm>
#include <string>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct ComboState {
    HWND edit;
    HWND list;
    WNDPROC editProcedure;
    HFONT font;
    int fieldHeight = 0;
    int droppedHeight = 0;  // the height the combo box was created with
    int selectionAtOpen = -1;
    bool dropped = false;
    bool settingText = false;  // the combo box itself writes the edit
    bool focused = false;
};

using Combos = ControlStates<ComboState>;

DWORD Kind(HWND combo) { return WindowStyle(combo) & 0x3; }
bool DropsDown(HWND combo) { return Kind(combo) != CBS_SIMPLE; }
LRESULT ToList(const ComboState& c, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(c.list, message, wParam, lParam);
}

int LineHeight(HFONT font) { return font_metrics::Metrics(FontRecord(ControlFont(font))).tmHeight; }

RECT ButtonRect(HWND combo) {
    RECT client;
    GetClientRect(combo, &client);
    const LONG size = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{client.right - size, 0, client.right, std::min<LONG>(client.bottom, client.top + size + 5)};
}

// The list's place when open (screen coordinates).
RECT DroppedRect(HWND combo, const ComboState& c) {
    RECT field;
    GetWindowRect(combo, &field);
    const int count = static_cast<int>(ToList(c, LB_GETCOUNT));
    const int item = static_cast<int>(ToList(c, LB_GETITEMHEIGHT, 0));
    const int wanted = std::max(count, 1) * item + 2;
    const int room = std::max(item + 2, c.droppedHeight - c.fieldHeight);
    return RECT{field.left, field.bottom, field.right, field.bottom + std::min(wanted, room)};
}

// The field shows the list's selection.
void UpdateField(HWND combo, ComboState& c) {
    const LRESULT selected = ToList(c, LB_GETCURSEL);
    if (c.edit) {
        std::u16string text;
        if (selected >= 0) {
            text.resize(static_cast<std::size_t>(ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(selected))));
            ToList(c, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
        }
        c.settingText = true;
        SendMessage(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(c.edit, EM_SETSEL, 0, -1);
        c.settingText = false;
    }
    InvalidateRect(combo, nullptr, TRUE);
}

void Open(HWND combo, ComboState& c) {
    if (c.dropped || !DropsDown(combo)) return;
    NotifyParent(combo, CBN_DROPDOWN);  // the program may fill the list now
    if (!IsWindow(combo)) return;
    c.selectionAtOpen = static_cast<int>(ToList(c, LB_GETCURSEL));
    const RECT place = DroppedRect(combo, c);
    SetWindowPos(c.list, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(c.list, nullptr, TRUE);
    if (c.selectionAtOpen >= 0) ToList(c, LB_SETCARETINDEX, static_cast<WPARAM>(c.selectionAtOpen));
    c.dropped = true;
    SetCapture(c.list);
}

enum class Ending { kChosen, kCancelled, kQuiet };

void Close(HWND combo, ComboState& c, Ending ending) {
    if (!c.dropped) return;
    c.dropped = false;  // first: releasing the capture below must not close again
    if (ending == Ending::kChosen) {
        NotifyParent(combo, CBN_SELENDOK);
    } else if (ending == Ending::kCancelled) {
        if (ToList(c, LB_GETCURSEL) != c.selectionAtOpen) {
            ToList(c, LB_SETCURSEL, static_cast<WPARAM>(static_cast<LONG>(c.selectionAtOpen)));
            UpdateField(combo, c);
        }
        NotifyParent(combo, CBN_SELENDCANCEL);
    }
    if (!IsWindow(combo)) return;
    ShowWindow(c.list, SW_HIDE);
    if (GetCapture() == c.list) ReleaseCapture();
    NotifyParent(combo, CBN_CLOSEUP);
}

void Toggle(HWND combo, ComboState& c) {
    if (c.dropped) Close(combo, c, Ending::kChosen);
    else Open(combo, c);
}

// The keys the combo box takes before its field does; true when taken.
bool ComboKey(HWND combo, ComboState& c, UINT message, UINT key) {
    if (!DropsDown(combo)) {
        if (message == WM_KEYDOWN && (key == VK_UP || key == VK_DOWN)) {
            ToList(c, WM_KEYDOWN, key);
            return true;
        }
        return false;
    }
    if (message == WM_SYSKEYDOWN) {
        if (key != VK_UP && key != VK_DOWN) return false;
        Toggle(combo, c);
        return true;
    }
    if (message != WM_KEYDOWN) return false;
    if (key == VK_F4) {
        Toggle(combo, c);
        return true;
    }
    if (c.dropped && key == VK_RETURN) {
        Close(combo, c, Ending::kChosen);
        return true;
    }
    if (c.dropped && key == VK_ESCAPE) {
        Close(combo, c, Ending::kCancelled);
        return true;
    }
    const bool listKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                         (!c.edit && (key == VK_HOME || key == VK_END));
    if (!listKey) return false;
    ToList(c, WM_KEYDOWN, key);  // LBN_SELCHANGE comes back as CBN_SELCHANGE
    return true;
}

LRESULT DialogCode(const ComboState& c, LRESULT base) {
    return base | DLGC_WANTARROWS | (c.dropped ? DLGC_WANTALLKEYS : 0);
}

void SubclassEdit(HWND combo, ComboState& c) {
    c.editProcedure = SetWindowProc(c.edit, [combo](HWND edit, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        ComboState& c = Combos::Of(combo);
        const WNDPROC original = c.editProcedure;
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
            ComboKey(combo, c, message, static_cast<UINT>(wParam)))
            return 0;
        if (message == WM_CHAR && (wParam == u'\r' || wParam == 0x1B)) return 0;  // taken as keys above
        if (message == WM_GETDLGCODE) return DialogCode(c, CallWindowProc(original, edit, message, wParam, lParam));
        return CallWindowProc(original, edit, message, wParam, lParam);
    });
}

void PaintField(HWND combo, HDC dc, const ComboState& c) {
    RECT client;
    GetClientRect(combo, &client);
    const RECT button = ButtonRect(combo);
    if (!c.edit) {
        RECT field{0, 0, DropsDown(combo) ? button.left : client.right, c.fieldHeight};
        FillRect(dc, &field, GetSysColorBrush(COLOR_WINDOW));
        const LRESULT selected = ToList(c, LB_GETCURSEL);
        const DWORD style = WindowStyle(combo);
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_COMBOBOX;
            item.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
            item.itemID = static_cast<UINT>(selected);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = ODS_COMBOBOXEDIT | (c.focused ? ODS_SELECTED | ODS_FOCUS : 0u) |
                             (IsWindowEnabled(combo) ? 0u : ODS_DISABLED);
            item.hwndItem = combo;
            item.hDC = dc;
            item.rcItem = field;
            item.itemData = selected >= 0 ? static_cast<ULONG_PTR>(ToList(c, LB_GETITEMDATA, selected)) : 0;
            SendMessage(GetParent(combo), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        } else if (selected >= 0) {
            std::u16string text(static_cast<std::size_t>(ToList(c, LB_GETTEXTLEN, selected)), u'\0');
            ToList(c, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
            if (c.focused) FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
            const HFONT previous = SelectObject(dc, ControlFont(c.font));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(c.focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            TextOut(dc, 3, 3, text.c_str(), static_cast<int>(text.size()));
            SelectObject(dc, previous);
        }
    }
    if (DropsDown(combo)) {
        FillRect(dc, &button, GetSysColorBrush(COLOR_3DFACE));
        const LONG middle = (button.left + button.right) / 2;
        const LONG y = (button.top + button.bottom) / 2 - 2;
        MoveToEx(dc, middle - 4, y, nullptr);
        LineTo(dc, middle, y + 4);
        LineTo(dc, middle + 5, y - 1);
    }
}

void Create(HWND combo, ComboState& c, const CREATESTRUCT& create) {
    const DWORD style = static_cast<DWORD>(create.style);
    const DWORD ownerDraw = style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
    int itemHeight = LineHeight(c.font);
    if (ownerDraw) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlID = static_cast<UINT>(create.hMenu.Value());
        measure.itemID = static_cast<UINT>(-1);
        measure.itemWidth = static_cast<UINT>(std::max(create.cx, 0));
        measure.itemHeight = static_cast<UINT>(itemHeight);
        SendMessage(create.hwndParent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        itemHeight = static_cast<int>(std::max<UINT>(1, measure.itemHeight));
    }
    c.fieldHeight = itemHeight + 6;
    c.droppedHeight = create.cy;
    const bool dropsDown = (style & 0x3) != CBS_SIMPLE;
    DWORD listStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    const HMENU listId{static_cast<std::uint64_t>(kComboListId)};
    if (dropsDown) {
        c.list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"ComboLBox", u"", WS_POPUP | listStyle, 0, 0,
                                create.cx, std::max(create.cy - c.fieldHeight, 0), combo, listId, create.hInstance,
                                &combo);
    } else {
        c.list = CreateWindowEx(0, u"ComboLBox", u"", WS_CHILD | WS_VISIBLE | listStyle, 0, c.fieldHeight,
                                create.cx, std::max(create.cy - c.fieldHeight, 0), combo, listId, create.hInstance,
                                &combo);
    }
    // A popup list is no child: the combo box announces it itself, as the
    // window manager announces the edit.
    if (dropsDown && c.list && !(create.dwExStyle & WS_EX_NOPARENTNOTIFY) && (style & WS_CHILD))
        SendMessage(create.hwndParent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), kComboListId),
                    static_cast<LPARAM>(c.list.Value()));
    if ((style & 0x3) != CBS_DROPDOWNLIST) {
        const int width = dropsDown ? create.cx - GetSystemMetrics(SM_CXVSCROLL) : create.cx;
        c.edit = CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0),
                                0, 0, std::max(width, 0), c.fieldHeight, combo,
                                HMENU{static_cast<std::uint64_t>(kComboEditId)}, create.hInstance, nullptr);
        if (c.edit) SubclassEdit(combo, c);
    }
    if (dropsDown)
        SetWindowPos(combo, HWND{}, 0, 0, create.cx, c.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FromList(HWND combo, ComboState& c, UINT code) {
    if (code == LBN_SELCHANGE) {
        UpdateField(combo, c);
        NotifyParent(combo, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK && !DropsDown(combo)) {
        NotifyParent(combo, CBN_DBLCLK);
    }
}

void FromEdit(HWND combo, ComboState& c, UINT code) {
    switch (code) {
        case EN_UPDATE:
            if (!c.settingText) NotifyParent(combo, CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            if (!c.settingText) NotifyParent(combo, CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS:
            if (!c.focused) {
                c.focused = true;
                NotifyParent(combo, CBN_SETFOCUS);
            }
            break;
        case EN_KILLFOCUS:
            Close(combo, c, Ending::kCancelled);
            if (c.focused) {
                c.focused = false;
                NotifyParent(combo, CBN_KILLFOCUS);
            }
            break;
        default:
            break;
    }
}

// The list of an open drop-down follows the mouse: moving over it selects,
// releasing over an item chooses it, a press outside dismisses it.
bool OpenListMouse(HWND list, HWND combo, ComboState& c, UINT message, LPARAM lParam) {
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK &&
        message != WM_LBUTTONUP)
        return false;
    const POINT point = PointFromLParam(lParam);
    RECT client;
    GetClientRect(list, &client);
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < client.right && point.y < client.bottom;
    const LRESULT hit = SendMessage(list, LB_ITEMFROMPOINT, 0, lParam);
    const bool onItem = inside && HIWORD(static_cast<std::uint64_t>(hit)) == 0 && ToList(c, LB_GETCOUNT) > 0;
    const int index = LOWORD(static_cast<std::uint64_t>(hit));
    auto follow = [&] {
        if (onItem && ToList(c, LB_GETCURSEL) != index) {
            ToList(c, LB_SETCURSEL, static_cast<WPARAM>(index));
            FromList(combo, c, LBN_SELCHANGE);
        }
    };
    switch (message) {
        case WM_MOUSEMOVE:
            follow();
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!inside) Close(combo, c, Ending::kCancelled);
            else follow();
            return true;
        case WM_LBUTTONUP:
            if (onItem) {
                follow();
                Close(combo, c, Ending::kChosen);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

LRESULT ComboListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND combo = ComboOfList(list);
    if (ComboState* found = Combos::Find(combo); found && message != WM_NCDESTROY) {
        ComboState& c = *found;
        if (c.dropped && c.list == list) {
            if (OpenListMouse(list, combo, c, message, lParam)) return 0;
            if (message == WM_CAPTURECHANGED && GetCapture() != list) Close(combo, c, Ending::kCancelled);
        }
        if (!DropsDown(combo) && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && !c.focused)
            SetFocus(combo);  // the field keeps the focus
    }
    return ListBoxProcedure(list, message, wParam, lParam, true);
}

LRESULT ComboBoxProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState& c = Combos::Of(combo);
    switch (message) {
        case WM_CREATE:
            Create(combo, c, *reinterpret_cast<const CREATESTRUCT*>(lParam));
            return c.list ? 0 : -1;
        case WM_DESTROY:
            // A drop-down's list is a popup whose owner is the top-level
            // window: it goes with the combo box.
            if (DropsDown(combo) && IsWindow(c.list)) DestroyWindow(c.list);
            break;
        case WM_NCDESTROY:
            Combos::Forget(combo);
            break;
        case WM_SETFONT:
            c.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (c.edit) SendMessage(c.edit, WM_SETFONT, wParam, lParam);
            ToList(c, WM_SETFONT, wParam, lParam);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(c.font.Value());
        case WM_GETDLGCODE:
            return DialogCode(c, DLGC_WANTCHARS);
        case WM_SETFOCUS:
            if (c.edit) {
                SetFocus(c.edit);
                SendMessage(c.edit, EM_SETSEL, 0, -1);
            } else if (!c.focused) {
                c.focused = true;
                InvalidateRect(combo, nullptr, TRUE);
                NotifyParent(combo, CBN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            if (!c.edit) {
                Close(combo, c, Ending::kCancelled);
                c.focused = false;
                InvalidateRect(combo, nullptr, TRUE);
                NotifyParent(combo, CBN_KILLFOCUS);
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (ComboKey(combo, c, message, static_cast<UINT>(wParam))) return 0;
            break;
        case WM_CHAR:
            if (!c.edit && wParam >= u' ') ToList(c, WM_CHAR, wParam);  // type-ahead in a drop-down list
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!c.focused) SetFocus(combo);
            const POINT point = PointFromLParam(lParam);
            const RECT button = ButtonRect(combo);
            if (DropsDown(combo) && (!c.edit || point.x >= button.left)) Toggle(combo, c);
            return 0;
        }
        case WM_COMMAND: {
            // By handle: a popup list has no control id.
            const HWND from{static_cast<std::uint64_t>(lParam)};
            const UINT code = HIWORD(wParam);
            if (from && from == c.list) FromList(combo, c, code);
            else if (from && from == c.edit) FromEdit(combo, c, code);
            return 0;
        }
        case WM_SETTEXT:
            if (c.edit) {
                c.settingText = true;
                const LRESULT done = SendMessage(c.edit, message, wParam, lParam);
                c.settingText = false;
                return done;
            } else {
                const LRESULT found = ToList(c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
                if (found < 0) return CB_ERR;
                ToList(c, LB_SETCURSEL, static_cast<WPARAM>(found));
                UpdateField(combo, c);
                return TRUE;
            }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            if (c.edit) return SendMessage(c.edit, message, wParam, lParam);
            const LRESULT selected = ToList(c, LB_GETCURSEL);
            std::u16string text;
            if (selected >= 0) {
                text.resize(static_cast<std::size_t>(ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(selected))));
                ToList(c, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
            }
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
            if (!lParam || wParam == 0) return 0;
            const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
            auto* out = reinterpret_cast<char16_t*>(lParam);
            std::copy_n(text.begin(), n, out);
            out[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(combo, &paint);
            PaintField(combo, dc, c);
            EndPaint(combo, &paint);
            return 0;
        }

        case CB_ADDSTRING: return ToList(c, LB_ADDSTRING, wParam, lParam);
        case CB_INSERTSTRING: return ToList(c, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: {
            const LRESULT left = ToList(c, LB_DELETESTRING, wParam, lParam);
            if (!c.edit) InvalidateRect(combo, nullptr, TRUE);
            return left;
        }
        case CB_RESETCONTENT:
            ToList(c, LB_RESETCONTENT);
            UpdateField(combo, c);
            return CB_OKAY;
        case CB_INITSTORAGE: return ToList(c, LB_INITSTORAGE, wParam, lParam);
        case CB_GETCOUNT: return ToList(c, LB_GETCOUNT);
        case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wParam, lParam);
        case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wParam, lParam);
        case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_GETCURSEL: return ToList(c, LB_GETCURSEL);
        case CB_SETCURSEL: {
            const LRESULT done = ToList(c, LB_SETCURSEL, wParam);
            UpdateField(combo, c);
            return done;
        }
        case CB_SELECTSTRING: {
            const LRESULT found = ToList(c, LB_SELECTSTRING, wParam, lParam);
            if (found >= 0) UpdateField(combo, c);
            return found;
        }
        case CB_GETEDITSEL:
            if (!c.edit) return CB_ERR;
            return SendMessage(c.edit, EM_GETSEL, wParam, lParam);
        case CB_SETEDITSEL:
            if (!c.edit) return CB_ERR;
            SendMessage(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<std::uint64_t>(lParam)))),
                        static_cast<short>(HIWORD(static_cast<std::uint64_t>(lParam))));
            return TRUE;
        case CB_LIMITTEXT:
            if (c.edit) SendMessage(c.edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_SHOWDROPDOWN:
            if (wParam) Open(combo, c);
            else Close(combo, c, Ending::kQuiet);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return c.dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out) return CB_ERR;
            if (DropsDown(combo)) *out = DroppedRect(combo, c);
            else GetWindowRect(combo, out);
            return TRUE;
        }
        case CB_SETITEMHEIGHT: {
            if (lParam <= 0 || lParam > 255) return CB_ERR;
            if (static_cast<LONG>(wParam) != -1) return ToList(c, LB_SETITEMHEIGHT, wParam, lParam);
            c.fieldHeight = static_cast<int>(lParam);
            RECT client;
            GetClientRect(combo, &client);
            if (c.edit) SetWindowPos(c.edit, HWND{}, 0, 0, client.right - (DropsDown(combo) ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                                     c.fieldHeight, SWP_NOZORDER | SWP_NOACTIVATE);
            if (DropsDown(combo))
                SetWindowPos(combo, HWND{}, 0, 0, client.right, c.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return CB_OKAY;
        }
        case CB_GETITEMHEIGHT:
            if (static_cast<LONG>(wParam) == -1) return c.fieldHeight;
            return ToList(c, LB_GETITEMHEIGHT, wParam, lParam);
        default:
            break;
    }
    return DefWindowProc(combo, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
