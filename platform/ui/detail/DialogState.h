#pragma once
// What the dialog manager keeps per dialog, shared by its files.
#include <memory>
#include <string>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalLoops.h"

namespace pennaro::ui_detail {

struct DialogState {
    DLGPROC procedure;
    HFONT font;
    bool ownsFont = false;
    int unitX = 0;  // pixels per 4 horizontal dialog units
    int unitY = 0;  // pixels per 8 vertical dialog units
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND focus;  // the control that had (or is to get) the focus
    std::u16string name;
};

// Null for a window that is no dialog.
std::shared_ptr<DialogState> FindDialog(HWND dialog);

// Makes a dialog from a template (`name` is what the script sees).
HWND MakeDialog(HINSTANCE module, const DialogTemplate& dialogTemplate, const std::u16string& name, HWND parent,
                DLGPROC procedure, LPARAM initParam, bool modal);
// Runs a dialog made modal until EndDialog, as DialogBox does; `text` is
// what the script sees (empty: the caption).
INT_PTR RunDialog(HWND dialog, HWND parent, ModalKind kind, const std::u16string& text);

// The control whose mnemonic (the character after '&') is `key`, in the tab
// order after the focus; null when none has it.
HWND FindMnemonicControl(HWND dialog, char16_t key);

}  // namespace pennaro::ui_detail
