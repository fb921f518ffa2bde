// Registration of the standard classes and the static control.
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Blits.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ReBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/ScrollState.h"

namespace pennaro {
namespace ui_detail {
namespace {

struct StaticState {
    HFONT font;
    HICON icon;
    HBITMAP bitmap;
};

using Statics = ControlStates<StaticState>;

void PaintStatic(HWND window, HDC dc) {
    StaticState& s = Statics::Of(window);
    const DWORD style = WindowStyle(window);
    RECT client;
    GetClientRect(window, &client);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON) {
        if (s.icon) DrawIcon(dc, 0, 0, s.icon);
        return;
    }
    if (type == SS_BITMAP) {
        if (!s.bitmap) return;
        BITMAP info;
        GetObject(s.bitmap, sizeof info, &info);
        const HDC memory = CreateCompatibleDC(dc);
        const HBITMAP previous = SelectObject(memory, s.bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        return;
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    const HFONT previous = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    UINT format = DT_WORDBREAK;
    if (type == SS_CENTER) format = DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format = DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFTNOWORDWRAP) format = DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    const std::u16string text = GetWindowString(window);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
    SelectObject(dc, previous);
}

}  // namespace

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if ((create->style & SS_TYPEMASK) == SS_ICON && create->lpszName && *create->lpszName)
                Statics::Of(window).icon = LoadIcon(create->hInstance, ResourceName(create->lpszName));
            if ((create->style & SS_TYPEMASK) == SS_BITMAP && create->lpszName && *create->lpszName)
                Statics::Of(window).bitmap = LoadBitmap(create->hInstance, ResourceName(create->lpszName));
            return 0;
        }
        case WM_NCDESTROY:
            Statics::Forget(window);
            break;
        case WM_SETFONT:
            Statics::Of(window).font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(Statics::Of(window).font.Value());
        case WM_SETTEXT: {
            const LRESULT done = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return done;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case STM_SETICON:
        case STM_SETIMAGE: {
            StaticState& s = Statics::Of(window);
            LRESULT previous = 0;
            const std::uint64_t handle = static_cast<std::uint64_t>(message == STM_SETICON ? wParam : lParam);
            if (message == STM_SETICON || wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
                previous = static_cast<LRESULT>(s.icon.Value());
                s.icon = HICON{handle};
            } else if (wParam == IMAGE_BITMAP) {
                previous = static_cast<LRESULT>(s.bitmap.Value());
                s.bitmap = HBITMAP{handle};
            } else {
                return 0;
            }
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case STM_GETICON:
            return static_cast<LRESULT>(Statics::Of(window).icon.Value());
        case STM_GETIMAGE:
            return static_cast<LRESULT>(wParam == IMAGE_BITMAP ? Statics::Of(window).bitmap.Value()
                                                               : Statics::Of(window).icon.Value());
        case WM_NCHITTEST:
            return (WindowStyle(window) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if (WindowStyle(window) & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (WindowStyle(window) & SS_NOTIFY) NotifyParent(window, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            PaintStatic(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace ui_detail

void RegisterStandardControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            const char16_t* name;
            WNDPROC procedure;
            int extra;
            int background;
        };
        const Entry entries[] = {
            {u"Static", ui_detail::StaticProcedure, 0, COLOR_3DFACE},
            {u"Button", ui_detail::ButtonProcedure, 0, COLOR_3DFACE},
            {u"Edit", ui_detail::EditProcedure, 0, COLOR_WINDOW},
            {u"ListBox",
             [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return ui_detail::ListBoxProcedure(w, m, wp, lp, false); }, 0,
             COLOR_WINDOW},
            {u"ComboBox", ui_detail::ComboBoxProcedure, 0, COLOR_WINDOW},
            {u"ComboLBox", ui_detail::ComboListProcedure, 0, COLOR_WINDOW},
            {u"ScrollBar", ui_detail::ScrollBarProcedure, 0, COLOR_3DFACE},
            {u"msctls_progress32", ui_detail::ProgressProcedure, 0, COLOR_3DFACE},
            {u"msctls_trackbar32", ui_detail::SliderProcedure, 0, COLOR_3DFACE},
            {u"SysTabControl32", ui_detail::TabProcedure, 0, COLOR_3DFACE},
            {u"SysHeader32", ui_detail::HeaderProcedure, 0, COLOR_3DFACE},
            {u"tooltips_class32", ui_detail::ToolTipProcedure, 0, COLOR_WINDOW},
            {u"SysListView32", ui_detail::ListViewProcedure, 0, COLOR_WINDOW},
            {u"SysTreeView32", ui_detail::TreeViewProcedure, 0, COLOR_WINDOW},
            {u"msctls_hotkey32", ui_detail::HotKeyProcedure, 0, COLOR_WINDOW},
            {kMdiClientClassName, ui_detail::MdiClientProcedure, 0, COLOR_3DSHADOW},
            {kStatusBarClassName, ui_detail::StatusBarProcedure, 0, COLOR_3DFACE},
            {kToolBarClassName, ui_detail::ToolBarProcedure, 0, COLOR_3DFACE},
            {kReBarClassName, ui_detail::ReBarProcedure, 0, COLOR_3DFACE},
            {kDialogClassName, DefDlgProc, DLGWINDOWEXTRA, COLOR_3DFACE},
        };
        for (const Entry& e : entries) {
            WNDCLASSEX wc;
            wc.lpfnWndProc = e.procedure;
            wc.cbWndExtra = e.extra;
            wc.hbrBackground = GetSysColorBrush(e.background);
            wc.hCursor = LoadCursor(HINSTANCE{}, e.name == std::u16string_view(u"Edit") ? IDC_IBEAM : IDC_ARROW);
            wc.lpszClassName = e.name;
            RegisterClassEx(&wc);
        }
    });
}

}  // namespace pennaro
