#pragma once
// Modal loops (dialog boxes, message boxes, popup menus and the common
// dialogs) and who answers them when they go idle.
//
// A loop pumps its thread's messages. Whenever it finds none waiting and it
// has not ended, it is idle: with a responder installed (the test driver's
// script) the responder is asked, on the loop's own thread, to act as a user
// would (press a button, type, choose a menu command). A responder that has
// no answer for the loop says so; the loop then ends at once with cancel
// (IDCANCEL, 0, or FALSE). Without a responder (a real display) the loop
// waits for input.
#include <functional>
#include <string>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

enum class ModalKind {
    Dialog,
    MessageBox,
    PopupMenu,
    OpenFile,
    SaveFile,
    Print,
    Font,
    Folder,
    DragDrop,  // a drag and drop (DoDragDrop, or a wait for a drag to start)
};

struct ModalRequest {
    ModalKind kind = ModalKind::Dialog;
    HWND window;           // the dialog; for a popup menu, its owner
    HMENU menu;            // the tracked menu
    std::u16string name;   // the template's name ("#900" for numbers); empty when made by the layer
    std::u16string text;   // a message box's text, else the caption
};

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // Acts on the idle loop and answers true, or answers false when it has
    // nothing for it (the loop then ends with cancel).
    virtual bool Respond(const ModalRequest& request) = 0;
};

// Process-wide; answers the previous one. Null: loops wait for input.
ModalResponder* SetModalResponder(ModalResponder* responder);
ModalResponder* GetModalResponder();

// What a user does to a dialog: clicks the button `id` (BM_CLICK) when the
// dialog has it enabled, else sends the dialog WM_COMMAND `id` as a keyboard
// accelerator would. FALSE when the button exists but is disabled.
BOOL PressDialogButton(HWND dialog, int id);

namespace ui_detail {
enum class ModalEnd { Ended, Quit, Unanswered };
// Pumps until `ended()` answers true (Ended). `idle()` is called whenever no
// message waits; it answers false to end the loop (Unanswered). Input and
// other messages go to `filter` first (true: handled there). A WM_QUIT taken
// ends the loop and is posted again (Quit).
ModalEnd RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& filter,
                      const std::function<bool()>& idle);
// The idle step of a loop for `request`: asks the responder; without one,
// waits for a message. False when the loop must end unanswered.
bool AnswerIdleLoop(const ModalRequest& request);
}  // namespace ui_detail

}  // namespace pennaro
