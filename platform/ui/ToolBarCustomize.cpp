// The tool bar's customisation dialog (TB_CUSTOMIZE): the buttons the
// owner offers (TBN_GETBUTTONINFOW, then A, by index until it answers
// FALSE) beside the bar's own, with Add, Remove, Move up, Move down, Reset
// and Help. The owner hears TBN_BEGINADJUST first, TBN_QUERYINSERT before
// an insertion and TBN_QUERYDELETE before a removal (FALSE refuses),
// TBN_TOOLBARCHANGE after each change, TBN_RESET and TBN_CUSTHELP for
// their buttons, and TBN_ENDADJUST last. It is a dialog of the layer's
// own, run as a modal loop the test script answers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/TextConversions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolBarCustomize.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro::ui_detail {
namespace {

struct Offered {
    TBBUTTON button;
    std::u16string text;
};

HWND OwnerOf(HWND bar) { return ToolBarOwner(bar); }

LRESULT NotifyOwner(HWND bar, UINT code, int item, const TBBUTTON* button = nullptr) {
    NMTOOLBAR notification;
    notification.iItem = item;
    if (button) notification.tbButton = *button;
    return SendNotify(bar, code, notification, OwnerOf(bar));
}

// The buttons the owner offers, wide texts first asked, narrow ones taken too.
std::vector<Offered> OfferedButtons(HWND bar) {
    std::vector<Offered> offered;
    for (int index = 0; index < 1024; ++index) {
        char16_t text[128] = {};
        NMTOOLBAR notification;
        notification.iItem = index;
        notification.pszText = text;
        notification.cchText = 128;
        LRESULT answer = SendNotify(bar, TBN_GETBUTTONINFOW, notification, OwnerOf(bar));
        std::u16string label = notification.pszText ? std::u16string(notification.pszText) : std::u16string();
        if (!answer) {
            char narrow[128] = {};
            NMTOOLBARA ansi;
            ansi.iItem = index;
            ansi.pszText = narrow;
            ansi.cchText = 128;
            answer = SendNotify(bar, TBN_GETBUTTONINFOA, ansi, OwnerOf(bar));
            if (!answer) break;
            notification.tbButton = ansi.tbButton;
            label = ansi.pszText ? ConvertCp932ToWideString(ansi.pszText) : std::u16string();
        }
        offered.push_back({notification.tbButton, label});
    }
    return offered;
}

std::u16string Describe(const TBBUTTON& button, const std::u16string& text) {
    if (button.fsStyle & BTNS_SEP) return u"Separator";
    if (!text.empty()) return text;
    const std::string number = std::to_string(button.idCommand);
    return u"Button " + std::u16string(number.begin(), number.end());
}

struct CustomizeState {
    HWND bar;
    std::vector<Offered> offered;
};

void Refill(HWND dialog, CustomizeState& s) {
    const HWND available = GetDlgItem(dialog, kCustomizeAvailableId);
    const HWND current = GetDlgItem(dialog, kCustomizeCurrentId);
    SendMessage(available, LB_RESETCONTENT, 0, 0);
    SendMessage(current, LB_RESETCONTENT, 0, 0);
    const int count = static_cast<int>(SendMessage(s.bar, TB_BUTTONCOUNT, 0, 0));
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        SendMessage(s.bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (!(button.fsStyle & BTNS_SEP)) shown.push_back(button.idCommand);
        std::u16string text;
        for (const Offered& o : s.offered)
            if (o.button.idCommand == button.idCommand && !(button.fsStyle & BTNS_SEP)) text = o.text;
        const std::u16string line = Describe(button, text);
        SendMessage(current, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    // Offered buttons not on the bar (a separator is always available).
    SendMessage(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Separator"));
    for (const Offered& o : s.offered) {
        if (o.button.fsStyle & BTNS_SEP) continue;
        if (std::find(shown.begin(), shown.end(), o.button.idCommand) != shown.end()) continue;
        const LRESULT row = SendMessage(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Describe(o.button, o.text).c_str()));
        SendMessage(available, LB_SETITEMDATA, static_cast<WPARAM>(row), o.button.idCommand);
    }
}

void Changed(HWND dialog, CustomizeState& s) {
    NotifyOwner(s.bar, TBN_TOOLBARCHANGE, 0);
    Refill(dialog, s);
}

void Add(HWND dialog, CustomizeState& s) {
    const HWND available = GetDlgItem(dialog, kCustomizeAvailableId);
    const LRESULT chosen = SendMessage(available, LB_GETCURSEL, 0, 0);
    if (chosen < 0) return;
    const int count = static_cast<int>(SendMessage(s.bar, TB_BUTTONCOUNT, 0, 0));
    LRESULT at = SendMessage(GetDlgItem(dialog, kCustomizeCurrentId), LB_GETCURSEL, 0, 0);
    if (at < 0) at = count;
    if (!NotifyOwner(s.bar, TBN_QUERYINSERT, static_cast<int>(at))) return;
    TBBUTTON button;
    if (chosen == 0) {
        button.fsStyle = BTNS_SEP;
    } else {
        const int id = static_cast<int>(SendMessage(available, LB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
        for (const Offered& o : s.offered)
            if (o.button.idCommand == id) button = o.button;
    }
    SendMessage(s.bar, TB_INSERTBUTTON, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&button));
    Changed(dialog, s);
}

void Remove(HWND dialog, CustomizeState& s) {
    const LRESULT chosen = SendMessage(GetDlgItem(dialog, kCustomizeCurrentId), LB_GETCURSEL, 0, 0);
    if (chosen < 0) return;
    if (!NotifyOwner(s.bar, TBN_QUERYDELETE, static_cast<int>(chosen))) return;
    SendMessage(s.bar, TB_DELETEBUTTON, static_cast<WPARAM>(chosen), 0);
    Changed(dialog, s);
}

void Move(HWND dialog, CustomizeState& s, int by) {
    const LRESULT chosen = SendMessage(GetDlgItem(dialog, kCustomizeCurrentId), LB_GETCURSEL, 0, 0);
    const int count = static_cast<int>(SendMessage(s.bar, TB_BUTTONCOUNT, 0, 0));
    const int to = static_cast<int>(chosen) + by;
    if (chosen < 0 || to < 0 || to >= count) return;
    TBBUTTON button;
    SendMessage(s.bar, TB_GETBUTTON, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(&button));
    SendMessage(s.bar, TB_DELETEBUTTON, static_cast<WPARAM>(chosen), 0);
    SendMessage(s.bar, TB_INSERTBUTTON, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(&button));
    Changed(dialog, s);
    SendMessage(GetDlgItem(dialog, kCustomizeCurrentId), LB_SETCURSEL, static_cast<WPARAM>(to), 0);
}

}  // namespace

LRESULT CustomizeToolBar(HWND bar) {
    auto state = std::make_shared<CustomizeState>();
    state->bar = bar;
    NotifyOwner(bar, TBN_BEGINADJUST, 0);
    state->offered = OfferedButtons(bar);
    // The layout: the two lists side by side, the buttons on the right.
    std::vector<std::u16string> texts = {u"A&vailable buttons:", u"", u"&Toolbar buttons:", u"", u"&Add ->",
                                         u"<- &Remove", u"Move &Up", u"Move &Down", u"&Reset", u"&Help", u"&Close"};
    std::vector<DialogControlTemplate> controls = {
        {u"Static", 0xFFFF, nullptr, WS_VISIBLE, 0, 7, 7, 90, 8},
        {u"ListBox", static_cast<WORD>(kCustomizeAvailableId), nullptr, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER, 0, 7, 17, 90, 100},
        {u"Static", 0xFFFF, nullptr, WS_VISIBLE, 0, 150, 7, 90, 8},
        {u"ListBox", static_cast<WORD>(kCustomizeCurrentId), nullptr, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER, 0, 150, 17, 90, 100},
        {u"Button", static_cast<WORD>(kCustomizeAddId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 100, 30, 46, 14},
        {u"Button", static_cast<WORD>(kCustomizeRemoveId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 100, 50, 46, 14},
        {u"Button", static_cast<WORD>(kCustomizeMoveUpId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 245, 17, 50, 14},
        {u"Button", static_cast<WORD>(kCustomizeMoveDownId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 245, 35, 50, 14},
        {u"Button", static_cast<WORD>(kCustomizeResetId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 245, 53, 50, 14},
        {u"Button", static_cast<WORD>(kCustomizeHelpId), nullptr, WS_VISIBLE | WS_TABSTOP, 0, 245, 71, 50, 14},
        {u"Button", static_cast<WORD>(IDCANCEL), nullptr, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 245, 100, 50, 14},
    };
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i].text = texts[i].c_str();
    const std::u16string caption = u"Customize Toolbar";
    DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.cx = 302;
    t.cy = 124;
    t.caption = caption.c_str();
    t.windowClass = u"";
    t.face = u"";
    t.controls = controls.data();
    t.controlCount = controls.size();
    const HWND owner = GetAncestor(bar, GA_ROOT);
    DLGPROC procedure = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            Refill(dialog, *state);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        switch (LOWORD(wParam)) {
            case kCustomizeAddId: Add(dialog, *state); return TRUE;
            case kCustomizeRemoveId: Remove(dialog, *state); return TRUE;
            case kCustomizeMoveUpId: Move(dialog, *state, -1); return TRUE;
            case kCustomizeMoveDownId: Move(dialog, *state, 1); return TRUE;
            case kCustomizeResetId:
                NotifyOwner(state->bar, TBN_RESET, 0);
                Refill(dialog, *state);
                return TRUE;
            case kCustomizeHelpId: NotifyOwner(state->bar, TBN_CUSTHELP, 0); return TRUE;
            case IDOK:
            case IDCANCEL: EndDialog(dialog, IDOK); return TRUE;
            default: return FALSE;
        }
    };
    const HWND dialog = MakeDialog(HINSTANCE{}, t, u"", owner, std::move(procedure), 0, true);
    if (!dialog) {
        NotifyOwner(bar, TBN_ENDADJUST, 0);
        return FALSE;
    }
    RunDialog(dialog, owner, ModalKind::Dialog, caption);
    NotifyOwner(bar, TBN_ENDADJUST, 0);
    return TRUE;
}

}  // namespace pennaro::ui_detail
