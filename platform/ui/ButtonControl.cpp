// The button control: push buttons, check boxes, three-state boxes, radio
// buttons, group boxes and owner-drawn buttons.
#include "platform/ui/Blits.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct ButtonState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;  // the left button went down on it
    bool spaceDown = false;
    HFONT font;
    HICON icon;
    HBITMAP bitmap;
};

using Buttons = ControlStates<ButtonState>;

DWORD TypeOf(HWND window) { return WindowStyle(window) & BS_TYPEMASK; }

bool IsCheckable(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

constexpr int kBoxSize = 13;

void DrawButton(HWND window, HDC dc, UINT action) {
    ButtonState& b = Buttons::Of(window);
    const DWORD style = WindowStyle(window);
    const DWORD type = style & BS_TYPEMASK;
    RECT client;
    GetClientRect(window, &client);
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        item.itemAction = action;
        item.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focused ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = client;
        SendMessage(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    const HFONT previousFont = SelectObject(dc, ControlFont(b.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::u16string text = GetWindowString(window);
    if (type == BS_GROUPBOX) {
        RECT frame = client;
        frame.top += 6;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        RECT caption{8, 0, client.right - 8, 13};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &caption, DT_SINGLELINE | DT_LEFT);
    } else if (IsCheckable(type)) {
        const int top = (client.bottom - kBoxSize) / 2;
        RECT box{0, top, kBoxSize, top + kBoxSize};
        FillRect(dc, &box, GetSysColorBrush(b.pushed ? COLOR_3DFACE : COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
        if (b.check == BST_CHECKED) {
            if (IsRadio(type)) {
                RECT dot{4, top + 4, kBoxSize - 4, top + kBoxSize - 4};
                FillRect(dc, &dot, GetSysColorBrush(COLOR_WINDOWTEXT));
            } else {
                MoveToEx(dc, 3, top + 6, nullptr);
                LineTo(dc, 5, top + 9);
                LineTo(dc, 10, top + 3);
            }
        } else if (b.check == BST_INDETERMINATE) {
            RECT inner{2, top + 2, kBoxSize - 2, top + kBoxSize - 2};
            FillRect(dc, &inner, GetSysColorBrush(COLOR_3DSHADOW));
        }
        RECT label{kBoxSize + 4, 0, client.right, client.bottom};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (b.focused) DrawFocusRect(dc, &label);
    } else {
        RECT face = client;
        FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWTEXT));
            face.left += 1;
            face.top += 1;
            face.right -= 1;
            face.bottom -= 1;
        }
        DrawEdge(dc, &face, b.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if ((style & BS_ICON) && b.icon) {
            SIZE size{kSystemIconSize, kSystemIconSize};
            IconSize(b.icon, size);
            DrawIcon(dc, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, b.icon);
        } else if ((style & BS_BITMAP) && b.bitmap) {
            BITMAP info;
            GetObject(b.bitmap, sizeof info, &info);
            const HDC memory = CreateCompatibleDC(dc);
            const HBITMAP previous = SelectObject(memory, b.bitmap);
            BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth,
                   info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
            DeleteDC(memory);
        } else {
            RECT label = client;
            if (b.pushed) label = RECT{label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        if (b.focused) {
            RECT focus{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, previousFont);
}

// Draws at once (a state change shows without waiting for WM_PAINT).
void Redraw(HWND window, UINT action) {
    if (!IsWindowVisible(window)) return;
    const HDC dc = GetDC(window);
    DrawButton(window, dc, action);
    ReleaseDC(window, dc);
}

void SetPushed(HWND window, bool pushed) {
    ButtonState& b = Buttons::Of(window);
    if (b.pushed == pushed) return;
    b.pushed = pushed;
    Redraw(window, ODA_SELECT);
}

void SetCheck(HWND window, WPARAM check) {
    ButtonState& b = Buttons::Of(window);
    const DWORD type = TypeOf(window);
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
    if (check > BST_INDETERMINATE) check = BST_CHECKED;
    if (b.check == check) return;
    b.check = check;
    Redraw(window, ODA_DRAWENTIRE);
}

// An automatic radio button checked unchecks the others of its group.
void CheckRadioInGroup(HWND window) {
    const HWND parent = GetParent(window);
    // The group: back to the control with WS_GROUP, then on to the next one.
    HWND first = window;
    while (!(WindowStyle(first) & WS_GROUP)) {
        const HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != first && (WindowStyle(w) & WS_GROUP)) break;
        if (w == window) continue;
        char16_t name[16];
        const int length = GetClassName(w, name, 16);
        if (std::u16string_view(name, static_cast<std::size_t>(length)) != u"Button") continue;
        if (TypeOf(w) == BS_AUTORADIOBUTTON) SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    (void)parent;
    SendMessage(window, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND window) {
    ButtonState& b = Buttons::Of(window);
    switch (TypeOf(window)) {
        case BS_AUTOCHECKBOX:
            SendMessage(window, BM_SETCHECK, b.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case BS_AUTO3STATE:
            SendMessage(window, BM_SETCHECK, (b.check + 1) % 3, 0);
            break;
        case BS_AUTORADIOBUTTON:
            CheckRadioInGroup(window);
            break;
        default:
            break;
    }
    NotifyParent(window, BN_CLICKED);
}

bool Inside(HWND window, LPARAM lParam) {
    RECT client;
    GetClientRect(window, &client);
    const int x = static_cast<short>(lParam & 0xFFFF);
    const int y = static_cast<short>((lParam >> 16) & 0xFFFF);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

}  // namespace

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCDESTROY:
            Buttons::Forget(window);
            break;
        case WM_SETFONT:
            Buttons::Of(window).font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(Buttons::Of(window).font.Value());
        case WM_GETDLGCODE: {
            const DWORD type = TypeOf(window);
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        }
        case BM_GETCHECK:
            return IsCheckable(TypeOf(window)) ? static_cast<LRESULT>(Buttons::Of(window).check) : 0;
        case BM_SETCHECK:
            if (IsCheckable(TypeOf(window))) SetCheck(window, wParam);
            return 0;
        case BM_GETSTATE: {
            const ButtonState& b = Buttons::Of(window);
            return static_cast<LRESULT>(b.check) | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
        }
        case BM_SETSTATE:
            SetPushed(window, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            // The check state stays whatever the new kind (three-state or not).
            const DWORD style = WindowStyle(window);
            SetWindowLong(window, GWL_STYLE, static_cast<LONG>((style & 0xFFFF0000) | (wParam & 0xFFFF)));
            if (lParam) Redraw(window, ODA_DRAWENTIRE);
            return 0;
        }
        case BM_CLICK:
            if (!IsWindowEnabled(window)) return 0;
            SetPushed(window, true);
            SetPushed(window, false);
            Click(window);
            return 0;
        case BM_SETIMAGE: {
            ButtonState& b = Buttons::Of(window);
            LRESULT previous = 0;
            if (wParam == IMAGE_BITMAP) {
                previous = static_cast<LRESULT>(b.bitmap.Value());
                b.bitmap = HBITMAP{static_cast<std::uint64_t>(lParam)};
            } else {
                previous = static_cast<LRESULT>(b.icon.Value());
                b.icon = HICON{static_cast<std::uint64_t>(lParam)};
            }
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case BM_GETIMAGE:
            return static_cast<LRESULT>(wParam == IMAGE_BITMAP ? Buttons::Of(window).bitmap.Value()
                                                               : Buttons::Of(window).icon.Value());
        case WM_SETTEXT: {
            const LRESULT done = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return done;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            Buttons::Of(window).focused = true;
            Redraw(window, ODA_FOCUS);
            if (WindowStyle(window) & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: {
            ButtonState& b = Buttons::Of(window);
            b.focused = false;
            b.spaceDown = false;
            if (b.tracking && GetCapture() == window) ReleaseCapture();
            b.tracking = false;
            b.pushed = false;
            Redraw(window, ODA_FOCUS);
            if (WindowStyle(window) & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const DWORD type = TypeOf(window);
            if (type == BS_GROUPBOX) return 0;
            if (message == WM_LBUTTONDBLCLK &&
                (type == BS_OWNERDRAW || IsRadio(type) || (WindowStyle(window) & BS_NOTIFY))) {
                NotifyParent(window, BN_DOUBLECLICKED);
                return 0;
            }
            SetFocus(window);
            SetCapture(window);
            Buttons::Of(window).tracking = true;
            SetPushed(window, true);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (Buttons::Of(window).tracking) SetPushed(window, Inside(window, lParam));
            return 0;
        case WM_LBUTTONUP: {
            ButtonState& b = Buttons::Of(window);
            if (!b.tracking) return 0;
            b.tracking = false;
            const bool click = b.pushed && Inside(window, lParam);
            SetPushed(window, false);
            if (GetCapture() == window) ReleaseCapture();
            if (click) Click(window);
            return 0;
        }
        case WM_KEYDOWN:
            if (TypeOf(window) == BS_GROUPBOX) break;
            if (wParam == VK_SPACE) {
                Buttons::Of(window).spaceDown = true;
                SetPushed(window, true);
                return 0;
            }
            if (wParam == VK_RETURN) {
                Click(window);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && Buttons::Of(window).spaceDown) {
                Buttons::Of(window).spaceDown = false;
                SetPushed(window, false);
                Click(window);
                return 0;
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            DrawButton(window, dc, ODA_DRAWENTIRE);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
