#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <mutex>

#include "platform/text/TextConversions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro {
namespace {

std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

std::vector<MessageBoxRecord>& Records() {
    static std::vector<MessageBoxRecord> records;
    return records;
}

struct ButtonSpec {
    int id;
    const char16_t* text;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
        case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
        case MB_CANCELTRYCONTINUE:
            return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
        default: return {{IDOK, u"OK"}};
    }
}

const char16_t* IconName(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return u"#32513";
        case MB_ICONQUESTION: return u"#32514";
        case MB_ICONEXCLAMATION: return u"#32515";
        case MB_ICONASTERISK: return u"#32516";
        default: return nullptr;
    }
}

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

}  // namespace

int MessageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
    const std::u16string body = text ? text : u"";
    const std::u16string title = caption ? caption : u"Error";
    auto buttons = ButtonsOf(type);
    if (type & MB_HELP) buttons.push_back({IDHELP, u"Help"});
    const std::size_t defaultIndex = std::min<std::size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);

    // Layout in dialog units of the system font (8 x 16 pixels a unit pair
    // of 4 x 8): the text measured with that font, buttons 50 x 14.
    const LONG units = GetDialogBaseUnits();
    const int unitX = units & 0xFFFF;
    const int unitY = (units >> 16) & 0xFFFF;
    RECT measured{0, 0, 360 * unitX / 4, 0};
    const LOGFONTW font = FontRecord(GetStockFont(SYSTEM_FONT));
    const TextLayout layout = LayoutText(font, body, measured, DT_WORDBREAK | DT_NOPREFIX);
    const int textWidth = std::max(1, static_cast<int>(layout.bounds.right - layout.bounds.left) * 4 / unitX + 1);
    const int textHeight = std::max(8, static_cast<int>(layout.bounds.bottom - layout.bounds.top) * 8 / unitY + 1);
    const bool icon = IconName(type) != nullptr;
    const int textLeft = icon ? 41 : 10;
    const int buttonsWidth = static_cast<int>(buttons.size()) * 56 - 6;
    const int width = std::max(textLeft + textWidth + 10, buttonsWidth + 20);
    const int buttonsTop = std::max(textHeight, icon ? 21 : 0) + 20;
    const int height = buttonsTop + 14 + 7;

    std::vector<DialogControlTemplate> controls;
    if (icon) controls.push_back({u"Static", kIconId, IconName(type), WS_VISIBLE | SS_ICON, 0, 10, 10, 21, 20});
    controls.push_back({u"Static", kTextId, body.c_str(), WS_VISIBLE | WS_GROUP | SS_NOPREFIX, 0,
                        static_cast<short>(textLeft), 10, static_cast<short>(textWidth),
                        static_cast<short>(textHeight)});
    int x = (width - buttonsWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        controls.push_back({u"Button", static_cast<WORD>(buttons[i].id), buttons[i].text, style, 0,
                            static_cast<short>(x), static_cast<short>(buttonsTop), 50, 14});
        x += 56;
    }
    DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    t.cx = static_cast<short>(width);
    t.cy = static_cast<short>(height);
    t.caption = title.c_str();
    t.windowClass = u"";
    t.face = u"";
    t.controls = controls.data();
    t.controlCount = controls.size();

    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonSpec& b) { return b.id == IDCANCEL; });
    const bool okAlone = (type & MB_TYPEMASK) == MB_OK;
    const int defaultId = buttons[defaultIndex].id;
    auto procedure = [&buttons, hasCancel, okAlone, defaultId](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, defaultId).Value(), TRUE);
            return FALSE;
        }
        if (message != WM_COMMAND) return FALSE;
        int id = static_cast<int>(wParam & 0xFFFF);
        if (id == IDCANCEL && !hasCancel) {
            if (!okAlone) return TRUE;  // nothing to cancel with
            id = IDOK;
        }
        if (std::any_of(buttons.begin(), buttons.end(), [id](const ButtonSpec& b) { return b.id == id; }))
            EndDialog(dialog, id);
        return TRUE;
    };
    if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
    const HWND dialog = ui_detail::MakeDialog(HINSTANCE{}, t, u"", owner, procedure, 0, true);
    if (!dialog) return 0;
    MessageBoxRecord record{body, title, type, 0, (t.exStyle & WS_EX_TOPMOST) != 0, false};
    if (type & MB_SETFOREGROUND) record.foreground = SetForegroundWindow(dialog) != FALSE;
    const INT_PTR answer = ui_detail::RunDialog(dialog, owner, ModalKind::MessageBox, body);
    record.answer = static_cast<int>(answer);
    {
        std::lock_guard guard(RecordLock());
        Records().push_back(record);
    }
    return static_cast<int>(answer);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const std::u16string wideText = ConvertCp932ToWideString(text ? text : "");
    const std::u16string wideCaption = caption ? ConvertCp932ToWideString(caption) : std::u16string(u"Error");
    return MessageBox(owner, wideText.c_str(), wideCaption.c_str(), type);
}

std::vector<MessageBoxRecord> ShownMessageBoxes() {
    std::lock_guard guard(RecordLock());
    return Records();
}

}  // namespace pennaro
