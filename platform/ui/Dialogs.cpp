#include "platform/ui/Dialogs.h"

#include <charconv>
#include <mutex>
#include <unordered_map>

#include "platform/sync/LastError.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/ResourceLoading.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro {
namespace ui_detail {
namespace {

std::mutex& DialogsLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, std::shared_ptr<DialogState>>& Dialogs() {
    static std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;
    return dialogs;
}

}  // namespace

std::shared_ptr<DialogState> FindDialog(HWND dialog) {
    std::lock_guard guard(DialogsLock());
    const auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? nullptr : it->second;
}

namespace {

void AddDialog(HWND dialog, std::shared_ptr<DialogState> state) {
    std::lock_guard guard(DialogsLock());
    Dialogs()[dialog] = std::move(state);
}

void RemoveDialog(HWND dialog) {
    std::shared_ptr<DialogState> state;
    {
        std::lock_guard guard(DialogsLock());
        const auto it = Dialogs().find(dialog);
        if (it == Dialogs().end()) return;
        state = std::move(it->second);
        Dialogs().erase(it);
    }
    if (state->ownsFont) DeleteObject(state->font);
}

// Pixels per 4 horizontal and 8 vertical dialog units of a font: its
// average letter width (rounded) and its height.
void BaseUnits(const LOGFONTW& font, int& unitX, int& unitY) {
    static constexpr std::u16string_view kLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unitX = static_cast<int>((font_metrics::TextWidth(font, kLetters) / 26 + 1) / 2);
    unitY = static_cast<int>(font_metrics::Metrics(font).tmHeight);
}

std::u16string NameText(const ResourceName& name) {
    if (!name.IsNumber()) return name.Text();
    const std::string digits = std::to_string(name.Number());
    return u"#" + std::u16string(digits.begin(), digits.end());
}

RECT ToPixels(const DialogState& state, int x, int y, int cx, int cy) {
    RECT r;
    r.left = MulDiv(x, state.unitX, 4);
    r.top = MulDiv(y, state.unitY, 8);
    r.right = r.left + MulDiv(cx, state.unitX, 4);
    r.bottom = r.top + MulDiv(cy, state.unitY, 8);
    return r;
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, {}, FALSE); }

}  // namespace

HWND MakeDialog(HINSTANCE module, const DialogTemplate& t, const std::u16string& name, HWND parent,
                DLGPROC procedure, LPARAM initParam, bool modal) {
    RegisterStandardControls();
    auto state = std::make_shared<DialogState>();
    state->procedure = std::move(procedure);
    state->modal = modal;
    state->name = name;
    if (t.pointSize != 0) {
        LOGFONTW font;
        font.lfHeight = -MulDiv(t.pointSize, 96, 72);
        font.lfWeight = t.weight ? t.weight : FW_NORMAL;
        font.lfItalic = t.italic;
        font.lfCharSet = t.charset;
        const std::u16string_view face = t.face ? std::u16string_view(t.face) : u"";
        face.substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
        state->font = CreateFontIndirect(&font);
        state->ownsFont = true;
    } else {
        state->font = GetStockFont(SYSTEM_FONT);
    }
    BaseUnits(FontRecord(state->font), state->unitX, state->unitY);

    const bool child = (t.style & WS_CHILD) != 0;
    HWND owner = parent;
    if (!child && owner) owner = GetAncestor(owner, GA_ROOT);
    RECT area = ToPixels(*state, t.x, t.y, t.cx, t.cy);
    POINT origin{area.left, area.top};
    if (!child && parent) ClientToScreen(parent, &origin);
    const std::u16string_view className =
        t.windowClass && *t.windowClass ? std::u16string_view(t.windowClass) : kDialogClassName;
    const HWND dialog = CreateWindowEx(t.exStyle, std::u16string(className).c_str(), t.caption ? t.caption : u"",
                                       t.style & ~WS_VISIBLE, origin.x, origin.y, area.right - area.left,
                                       area.bottom - area.top, child ? parent : owner, {}, module, nullptr);
    if (!dialog) return {};
    // The template gives the client area; the frame goes around it.
    RECT window;
    RECT client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    const LONG width = (area.right - area.left) + (window.right - window.left) - client.right;
    const LONG height = (area.bottom - area.top) + (window.bottom - window.top) - client.bottom;
    SetWindowPos(dialog, {}, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!child && (t.style & DS_CENTER)) {
        RECT around;
        if (owner) GetWindowRect(owner, &around);
        else SystemParametersInfo(SPI_GETWORKAREA, 0, &around, 0);
        SetWindowPos(dialog, {}, around.left + ((around.right - around.left) - width) / 2,
                     around.top + ((around.bottom - around.top) - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!child && (t.menu.text || t.menu.number != 0)) {
        const HMENU menu = t.menu.text ? LoadMenu(module, ResourceName(t.menu.text))
                                       : LoadMenu(module, ResourceName(static_cast<int>(t.menu.number)));
        if (menu) SetMenu(dialog, menu);
    }
    AddDialog(dialog, state);
    SendMessage(dialog, WM_SETFONT, state->font.Value(), FALSE);

    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const DialogControlTemplate& c = t.controls[i];
        const RECT r = ToPixels(*state, c.x, c.y, c.cx, c.cy);
        const HWND control = CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, c.windowClass,
                                            c.text ? c.text : u"", c.style | WS_CHILD, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, dialog, HMENU{c.id},
                                            module, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return {};
        }
        // Tab order is template order: each control goes below the others.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(control, WM_SETFONT, state->font.Value(), FALSE);
    }

    const HWND first = FirstTabStop(dialog);
    state->focus = first;
    const LRESULT takeFocus = SendMessage(dialog, WM_INITDIALOG, first.Value(), initParam);
    if (!IsWindow(dialog)) return {};
    if (!takeFocus && state->focus == first) state->focus = {};
    if (t.style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (state->focus) SendMessage(dialog, WM_NEXTDLGCTL, state->focus.Value(), TRUE);
    }
    return dialog;
}

namespace {

HWND MakeNamedDialog(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure,
                     LPARAM initParam, bool modal) {
    const DialogTemplate* t = FindDialogTemplate(module, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return {};
    }
    return MakeDialog(module, *t, NameText(name), parent, std::move(procedure), initParam, modal);
}

}  // namespace

INT_PTR RunDialog(HWND dialog, HWND parent, ModalKind kind, const std::u16string& text) {
    const auto state = FindDialog(dialog);
    HWND owner = GetParent(dialog);
    if (!owner && parent) owner = GetAncestor(parent, GA_ROOT);
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);

    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetActiveWindow(dialog);
        const HWND focus = state->focus ? state->focus : FirstTabStop(dialog);
        if (focus && !IsChild(dialog, GetFocus())) SendMessage(dialog, WM_NEXTDLGCTL, focus.Value(), TRUE);
    }
    ModalRequest request;
    request.kind = kind;
    request.window = dialog;
    request.name = state->name;
    request.text = text.empty() ? GetWindowString(dialog) : text;
    const DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
    const ModalEnd end = RunModalLoop(
        [&] { return state->ended || !IsWindow(dialog); },
        [&](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; },
        [&] {
            if (owner && !(style & DS_NOIDLEMSG)) SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, dialog.Value());
            if (state->ended || !IsWindow(dialog)) return true;
            return AnswerIdleLoop(request);
        });
    if (end == ModalEnd::Quit) state->result = 0;
    if (end == ModalEnd::Unanswered) state->result = IDCANCEL;
    if (disabledOwner) EnableWindow(owner, TRUE);
    const INT_PTR result = state->result;
    const bool wasActive = GetActiveWindow() == dialog;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (disabledOwner && wasActive) SetActiveWindow(owner);
    return result;
}

}  // namespace ui_detail

using namespace ui_detail;

HWND CreateDialogParam(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure,
                       LPARAM initParam) {
    return MakeNamedDialog(module, name, parent, std::move(procedure), initParam, false);
}

HWND CreateDialog(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure) {
    return CreateDialogParam(module, name, parent, std::move(procedure), 0);
}

HWND CreateDialogIndirectParam(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent,
                               DLGPROC procedure, LPARAM initParam) {
    return MakeDialog(module, dialogTemplate, u"", parent, std::move(procedure), initParam, false);
}

INT_PTR DialogBoxParam(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure,
                       LPARAM initParam) {
    const HWND dialog = MakeNamedDialog(module, name, parent, std::move(procedure), initParam, true);
    return dialog ? RunDialog(dialog, parent, ModalKind::Dialog, u"") : -1;
}

INT_PTR DialogBox(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure) {
    return DialogBoxParam(module, name, parent, std::move(procedure), 0);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent,
                               DLGPROC procedure, LPARAM initParam) {
    const HWND dialog = MakeDialog(module, dialogTemplate, u"", parent, std::move(procedure), initParam, true);
    return dialog ? RunDialog(dialog, parent, ModalKind::Dialog, u"") : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    const auto state = FindDialog(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->result = result;
    state->ended = true;
    if (state->modal) {
        const HWND owner = GetParent(dialog);
        if (owner && !(GetWindowLong(dialog, GWL_STYLE) & WS_CHILD)) EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    int unitX = 0;
    int unitY = 0;
    BaseUnits(FontRecord(GetStockFont(SYSTEM_FONT)), unitX, unitY);
    return static_cast<LONG>((unitY << 16) | (unitX & 0xFFFF));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    const auto state = FindDialog(dialog);
    if (!state || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rect->left = MulDiv(rect->left, state->unitX, 4);
    rect->right = MulDiv(rect->right, state->unitX, 4);
    rect->top = MulDiv(rect->top, state->unitY, 8);
    rect->bottom = MulDiv(rect->bottom, state->unitY, 8);
    return TRUE;
}

namespace {

// The default push button's id, or 0.
int DefaultButtonId(HWND dialog) {
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if ((SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) return GetDlgCtrlID(w);
    }
    return 0;
}

void SetDefaultButton(HWND dialog, int id) {
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const LRESULT code = SendMessage(w, WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        const DWORD type = GetDlgCtrlID(w) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        SendMessage(w, BM_SETSTYLE, type, TRUE);
    }
}

// Gives `control` the focus; an edit control that gets it from the keyboard
// has its whole text selected.
void FocusControl(HWND dialog, HWND control, bool selectAll) {
    const auto state = FindDialog(dialog);
    if (state) state->focus = control;
    if (!IsWindowVisible(dialog)) return;
    SetFocus(control);
    if (selectAll && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, -1);
}

bool ProcedureAnswerIsResult(UINT message) {
    return message == WM_INITDIALOG || (message >= 0x0132 && message <= 0x0138) /* WM_CTLCOLOR* */ ||
           message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
           message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = FindDialog(dialog);
    if (state && state->procedure) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = state->procedure(dialog, message, wParam, lParam);
        if (message == WM_NCDESTROY) RemoveDialog(dialog);
        if (handled) {
            if (ProcedureAnswerIsResult(message)) return handled;
            return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
        }
        if (message == WM_INITDIALOG) return 0;
    }
    switch (message) {
        case WM_NCDESTROY:
            RemoveDialog(dialog);
            break;
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE: {
            const HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            PostMessage(dialog, WM_COMMAND, IDCANCEL, static_cast<LPARAM>(cancel.Value()));
            return 0;
        }
        case WM_NEXTDLGCTL: {
            HWND target;
            if (lParam & 0xFFFF) {
                target = HWND{static_cast<std::uint64_t>(wParam)};
            } else {
                HWND from = GetFocus();
                if (!IsChild(dialog, from)) from = state ? state->focus : HWND{};
                target = GetNextDlgTabItem(dialog, from, wParam != 0);
            }
            if (target) FocusControl(dialog, target, !(lParam & 0xFFFF));
            return 0;
        }
        case DM_GETDEFID: {
            const int id = DefaultButtonId(dialog);
            return id ? static_cast<LRESULT>((DWORD{DC_HASDEFID} << 16) | static_cast<WORD>(id)) : 0;
        }
        case DM_SETDEFID:
            SetDefaultButton(dialog, static_cast<int>(wParam));
            return TRUE;
        case WM_SETFONT:
            if (state) state->font = HFONT{static_cast<std::uint64_t>(wParam)};
            return 0;
        case WM_GETFONT:
            return state ? static_cast<LRESULT>(state->font.Value()) : 0;
        case WM_SETFOCUS:
            if (state && state->focus && IsWindow(state->focus)) SetFocus(state->focus);
            else if (const HWND first = FirstTabStop(dialog)) SetFocus(first);
            return 0;
        case WM_KILLFOCUS:
            return 0;
        default:
            break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

BOOL SetDlgItemText(HWND dialog, int id, const char16_t* text) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text ? text : u"") : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char16_t* buffer, int bufferChars) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && bufferChars > 0) buffer[0] = u'\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, bufferChars));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text ? text : "") : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int bufferBytes) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && bufferBytes > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, bufferBytes));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::string digits =
        isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    std::u16string text = GetWindowString(item);
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
    std::size_t end = text.size();
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    std::string ascii;
    for (std::size_t i = begin; i < end; ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || (c == u'-' && i == begin && isSigned))) return 0;
        ascii += static_cast<char>(c);
    }
    if (ascii.empty() || ascii == "-") return 0;
    long long value = 0;
    const auto [ptr, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || ptr != ascii.data() + ascii.size()) return 0;
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value > UINT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    bool found = false;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(w);
        if (id < firstId || id > lastId) continue;
        SendMessage(w, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        found = found || id == checkId;
    }
    return found ? TRUE : FALSE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

}  // namespace pennaro
