// The hot-key control.
#include "platform/ui/HotKeyControl.h"

#include <string>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

struct HotKeyState {
    BYTE key = 0;
    BYTE modifiers = 0;
    WPARAM forbidden = 0;   // HKCOMB_ flags
    BYTE replacement = 0;   // the modifiers a forbidden combination takes
    HFONT font;
};

using HotKeys = ControlStates<HotKeyState>;

BYTE HeldModifiers() {
    BYTE held = 0;
    if (GetKeyState(VK_SHIFT) < 0) held |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) held |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) held |= HOTKEYF_ALT;
    return held;
}

// The HKCOMB_ flag naming a set of modifiers.
WPARAM CombinationOf(BYTE modifiers) {
    switch (modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) {
        case 0: return HKCOMB_NONE;
        case HOTKEYF_SHIFT: return HKCOMB_S;
        case HOTKEYF_CONTROL: return HKCOMB_C;
        case HOTKEYF_ALT: return HKCOMB_A;
        case HOTKEYF_SHIFT | HOTKEYF_CONTROL: return HKCOMB_SC;
        case HOTKEYF_SHIFT | HOTKEYF_ALT: return HKCOMB_SA;
        case HOTKEYF_CONTROL | HOTKEYF_ALT: return HKCOMB_CA;
        default: return HKCOMB_SCA;
    }
}

bool IsModifier(UINT key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

std::u16string KeyName(BYTE key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::u16string(1, static_cast<char16_t>(key));
    if (key >= VK_F1 && key < VK_F1 + 24) {
        const int n = key - VK_F1 + 1;
        std::u16string name = u"F";
        if (n >= 10) name += static_cast<char16_t>(u'0' + n / 10);
        name += static_cast<char16_t>(u'0' + n % 10);
        return name;
    }
    switch (key) {
        case VK_SPACE: return u"Space";
        case VK_PRIOR: return u"Page Up";
        case VK_NEXT: return u"Page Down";
        case VK_END: return u"End";
        case VK_HOME: return u"Home";
        case VK_LEFT: return u"Left";
        case VK_UP: return u"Up";
        case VK_RIGHT: return u"Right";
        case VK_DOWN: return u"Down";
        default: break;
    }
    static const char16_t digits[] = u"0123456789ABCDEF";
    return std::u16string(u"Key ") + digits[key >> 4] + digits[key & 0xF];
}

// What the control shows: "Ctrl + Shift + T", or "None".
std::u16string Shown(const HotKeyState& s) {
    std::u16string text;
    if (s.modifiers & HOTKEYF_CONTROL) text += u"Ctrl + ";
    if (s.modifiers & HOTKEYF_SHIFT) text += u"Shift + ";
    if (s.modifiers & HOTKEYF_ALT) text += u"Alt + ";
    if (s.key) text += KeyName(s.key);
    else if (!text.empty()) text.resize(text.size() - 3);
    return text.empty() ? u"None" : text;
}

void Set(HWND window, HotKeyState& s, BYTE key, BYTE modifiers, bool notify) {
    if (key == s.key && modifiers == s.modifiers) return;
    s.key = key;
    s.modifiers = modifiers;
    InvalidateRect(window, nullptr, TRUE);
    if (notify) NotifyParent(window, EN_CHANGE);
}

bool LeftToTheDialog(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || HeldModifiers()) return false;
    return msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE;
}

}  // namespace

LRESULT HotKeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HotKeyState& s = HotKeys::Of(window);
    switch (message) {
        case WM_NCDESTROY:
            HotKeys::Forget(window);
            break;
        case WM_SETFONT:
            s.font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s.font.Value());
        case WM_GETDLGCODE:
            // Keys with Alt and the like are the control's, not mnemonics.
            return DLGC_WANTCHARS | DLGC_WANTARROWS |
                   (LeftToTheDialog(reinterpret_cast<const MSG*>(lParam)) ? 0 : DLGC_WANTALLKEYS);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const UINT key = static_cast<UINT>(wParam);
            const BYTE held = HeldModifiers();
            if (IsModifier(key)) {
                Set(window, s, 0, held, false);
                return 0;
            }
            if (!held && (key == VK_BACK || key == VK_DELETE)) {
                Set(window, s, 0, 0, true);
                return 0;
            }
            BYTE modifiers = held;
            if (s.forbidden & CombinationOf(modifiers)) modifiers = s.replacement;
            Set(window, s, static_cast<BYTE>(key), modifiers, true);
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Modifiers let go before a key: what is still held shows.
            if (!s.key) Set(window, s, 0, HeldModifiers(), false);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            return 0;
        case WM_SETFOCUS:
            CreateCaret(window, HBITMAP{}, 1, 15);
            ShowCaret(window);
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            return 0;
        case HKM_SETHOTKEY:
            Set(window, s, LOBYTE(wParam), HIBYTE(wParam), false);
            return 0;
        case HKM_GETHOTKEY:
            return MAKEWORD(s.key, s.modifiers);
        case HKM_SETRULES:
            s.forbidden = wParam;
            s.replacement = static_cast<BYTE>(LOWORD(static_cast<std::uint64_t>(lParam)));
            return 0;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            const std::u16string text = Shown(s);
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
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
            const HFONT previous = SelectObject(dc, ControlFont(s.font));
            SetBkMode(dc, TRANSPARENT);
            const std::u16string text = Shown(s);
            TextOut(dc, 2, 1, text.c_str(), static_cast<int>(text.size()));
            SelectObject(dc, previous);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
