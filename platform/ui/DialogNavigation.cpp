// Keyboard navigation between the controls of a dialog.
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro {
namespace {

// Handles the keys of a dialog before its controls see them. IsDialogMessage is the entry point:
// it asks the control that a key is meant for which keys it wants, then moves the focus, presses a
// button, follows a mnemonic or dispatches the message normally. The searches for the next tab
// stop, group member or mnemonic each take a fresh list of the dialog's direct children in sibling
// order and walk it as a ring. Nothing is stored between calls; focus and styles are read from the
// windows each time, and focus moves are sent to the dialog as WM_NEXTDLGCTL.
DWORD StyleOf(HWND w) { return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)); }

// Tests the control's own style bits, not those of its ancestors, so controls of a dialog that is
// still hidden count as reachable.
bool Reachable(HWND w) {
    const DWORD style = StyleOf(w);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Direct children only, in sibling order, which is thus the order of tabbing. The list is a
// snapshot: handlers run by SendMessage during a search do not change what is being walked.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) controls.push_back(w);
    return controls;
}

// The direct child of `dialog` holding `w` (or w itself).
HWND ControlHolding(HWND dialog, HWND w) {
    while (w && GetParent(w) != dialog) {
        w = GetParent(w);
        if (w == dialog) return {};
    }
    return w;
}

// -1 when absent, hence the signed result; callers test for it or add 1 so that the search begins
// at index 0.
std::ptrdiff_t IndexOf(const std::vector<HWND>& controls, HWND w) {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == w) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The character after the last single '&' of a control's text, lower-cased.
char16_t Mnemonic(const std::u16string& text) {
    char16_t found = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            // Steps over both characters of "&&", a literal ampersand, so that the second is not
            // taken for a marker. "&Save && E&xit" finds 'S', skips the pair, then finds 'x',
            // which wins as the last.
            ++i;
            continue;
        }
        found = text[i + 1];
    }
    // Folds A to Z only, as FindMnemonicControl does with the key, so the two compare equal; other
    // letters must match exactly.
    if (found >= u'A' && found <= u'Z') found = static_cast<char16_t>(found - u'A' + u'a');
    return found;
}

bool IsPushButton(HWND w) {
    return (SendMessage(w, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void Focus(HWND dialog, HWND control) {
    // With TRUE as the last argument, WM_NEXTDLGCTL takes a window handle; with 0 it takes a
    // direction instead, as the Tab key uses it.
    SendMessage(dialog, WM_NEXTDLGCTL, control.Value(), TRUE);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

// Acts on the control a mnemonic names: a button is clicked (a push button
// or a radio button gets the focus first), a static passes to the next tab
// stop after it, anything else takes the focus.
void ActOnMnemonic(HWND dialog, HWND control) {
    const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        const auto controls = Controls(dialog);
        // Runs to the end of the list without wrapping: a label with no usable control after it
        // does nothing.
        for (std::size_t i = static_cast<std::size_t>(IndexOf(controls, control)) + 1; i < controls.size(); ++i) {
            const LRESULT next = SendMessage(controls[i], WM_GETDLGCODE, 0, 0);
            if (Reachable(controls[i]) && !(next & DLGC_STATIC)) {
                Focus(dialog, controls[i]);
                return;
            }
        }
        return;
    }
    if (code & DLGC_BUTTON) {
        const DWORD type = StyleOf(control) & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            ActOnMnemonic(dialog, GetNextDlgTabItem(dialog, control, FALSE));
            return;
        }
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) Focus(dialog, control);
        SendMessage(control, BM_CLICK, 0, 0);
        return;
    }
    Focus(dialog, control);
}

void PressDefault(HWND dialog) {
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The answer holds DC_HASDEFID in its high word and the id in its low word, so DC_HASDEFID
    // with 7 gives 7. An answer of 0 falls back to IDOK.
    const int id = (def >> 16) == DC_HASDEFID ? static_cast<int>(def & 0xFFFF) : IDOK;
    const HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    // Sent even when the dialog has no control with this id; the handle passed is then null.
    SendMessage(dialog, WM_COMMAND, static_cast<WORD>(id), static_cast<LPARAM>(button.Value()));
}

}  // namespace

namespace ui_detail {

HWND FindMnemonicControl(HWND dialog, char16_t key) {
    if (key >= u'A' && key <= u'Z') key = static_cast<char16_t>(key - u'A' + u'a');
    const auto controls = Controls(dialog);
    if (controls.empty()) return {};
    const std::ptrdiff_t start = IndexOf(controls, ControlHolding(dialog, GetFocus()));
    const std::size_t n = controls.size();
    for (std::size_t step = 1; step <= n; ++step) {
        // Begins after the focused control and comes to it last, so repeated presses cycle through
        // controls sharing a mnemonic. With 4 controls and the focus at 2 the order is 3, 0, 1, 2;
        // with no focus here, start is -1 and the order is 0, 1, 2, 3.
        const HWND w = controls[(static_cast<std::size_t>(start + 1) + step - 1) % n];
        if (!Reachable(w)) continue;
        const DWORD style = StyleOf(w);
        const LRESULT code = SendMessage(w, WM_GETDLGCODE, 0, 0);
        // SS_NOPREFIX is a static's style bit and may mean something else in other classes, so the
        // kind of control is checked first.
        if ((code & DLGC_STATIC) && (style & SS_NOPREFIX)) continue;
        // Only labels and buttons carry mnemonics; an '&' in the text of an edit control, for
        // example, must not match.
        if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
        if (Mnemonic(GetWindowString(w)) == key) return w;
    }
    return {};
}

}  // namespace ui_detail

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const auto controls = Controls(dialog);
    const std::size_t n = controls.size();
    if (n == 0) return {};
    const std::ptrdiff_t start = IndexOf(controls, ControlHolding(dialog, control));
    for (std::size_t step = 1; step <= n; ++step) {
        std::size_t i;
        // From outside the list, forward begins at the first control and backward at the last.
        // Below, n is added before subtracting to keep the unsigned value from wrapping: from 0 of
        // 5, one step back is (0 + 5 - 1) % 5 = 4.
        if (start < 0) i = previous ? n - step : step - 1;
        else if (previous) i = (static_cast<std::size_t>(start) + n - step) % n;
        else i = (static_cast<std::size_t>(start) + step) % n;
        const HWND w = controls[i];
        if (Reachable(w) && (StyleOf(w) & WS_TABSTOP)) return w;
    }
    return start >= 0 ? control : HWND{};
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const auto controls = Controls(dialog);
    const std::ptrdiff_t at = IndexOf(controls, ControlHolding(dialog, control));
    if (at < 0) return {};
    // The group: from the control with WS_GROUP at or before `at` up to the
    // next one with WS_GROUP.
    std::size_t first = static_cast<std::size_t>(at);
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    std::size_t last = static_cast<std::size_t>(at);
    while (last + 1 < controls.size() && !(StyleOf(controls[last + 1]) & WS_GROUP)) ++last;
    const std::size_t size = last - first + 1;
    const std::size_t offset = static_cast<std::size_t>(at) - first;
    for (std::size_t step = 1; step < size; ++step) {
        // Wraps inside the group. For a group at 3 to 6, going on from 6 gives 3 + (3 + 1) % 4 =
        // 3, and going back from 3 gives 3 + (0 + 4 - 1) % 4 = 6.
        const std::size_t i = first + (previous ? (offset + size - step) % size : (offset + step) % size);
        if (Reachable(controls[i])) return controls[i];
    }
    return control;
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again. FALSE leaves a message for some other window untouched.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !msg->hwnd) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSKEYDOWN ||
                     msg->message == WM_SYSCHAR;
    if (!key) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    }
    // The key and the message go along, so a control can answer differently for each key.
    const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    if (msg->message == WM_KEYDOWN && !alt && !wantsAll) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (vk) {
            case VK_TAB:
                // Leaving the switch lets the key fall through to the normal dispatch at the end,
                // which is how the control gets it.
                if (code & DLGC_WANTTAB) break;
                SendMessage(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                const HWND from = ControlHolding(dialog, msg->hwnd);
                const HWND next = GetNextDlgGroupItem(dialog, from, vk == VK_LEFT || vk == VK_UP);
                // GetNextDlgGroupItem answers the control it was given when no other is reachable;
                // passing `from` makes that case recognisable, and an automatic radio button is
                // not clicked again.
                if (next && next != from) {
                    SendMessage(dialog, WM_NEXTDLGCTL, next.Value(), TRUE);
                    // An automatic radio button is chosen by moving to it.
                    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            case VK_RETURN: {
                const HWND focus = GetFocus();
                // A focused push button takes Enter ahead of the dialog's default button.
                if (focus && IsPushButton(focus) && IsChild(dialog, focus) && IsWindowEnabled(focus)) {
                    SendMessage(dialog, WM_COMMAND, static_cast<WORD>(GetDlgCtrlID(focus)),
                                static_cast<LPARAM>(focus.Value()));
                    return TRUE;
                }
                PressDefault(dialog);
                return TRUE;
            }
            case VK_ESCAPE: {
                const HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel && !IsWindowEnabled(cancel)) {
                    MessageBeep(0);
                    return TRUE;
                }
                // A dialog without a cancel button still gets the IDCANCEL command, so Escape
                // reaches its handler.
                SendMessage(dialog, WM_COMMAND, IDCANCEL, static_cast<LPARAM>(cancel.Value()));
                return TRUE;
            }
            default:
                break;
        }
    }
    // Alt with a letter or digit: a mnemonic.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && alt) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
            // Virtual key codes of letters and digits equal their upper-case characters, so the
            // cast is enough; FindMnemonicControl lower-cases them.
            if (const HWND target = ui_detail::FindMnemonicControl(dialog, static_cast<char16_t>(vk)))
                ActOnMnemonic(dialog, target);
            else
                MessageBeep(0);
            return TRUE;
        }
        if (vk == VK_MENU) return TRUE;
    }
    // A plain character where the focus takes none: a mnemonic too.
    if (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS))) {
        const char16_t c = static_cast<char16_t>(msg->wParam);
        // Leaves space and control characters such as Tab and Enter to the control. Unlike with
        // Alt, a character that matches nothing is dispatched, without a beep.
        if (c > u' ') {
            if (const HWND target = ui_detail::FindMnemonicControl(dialog, c)) {
                ActOnMnemonic(dialog, target);
                return TRUE;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

}  // namespace pennaro
