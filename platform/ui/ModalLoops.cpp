#include "platform/ui/ModalLoops.h"

#include <atomic>

#include "platform/sync/MessageQueue.h"
#include "platform/sync/Wait.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

std::atomic<ModalResponder*>& Responder() {
    static std::atomic<ModalResponder*> responder{nullptr};
    return responder;
}

}  // namespace

ModalResponder* SetModalResponder(ModalResponder* responder) { return Responder().exchange(responder); }

ModalResponder* GetModalResponder() { return Responder().load(); }

BOOL PressDialogButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button) {
        if (!IsWindowEnabled(button) || !IsWindowVisible(button)) return FALSE;
        SendMessage(button, BM_CLICK, 0, 0);
        return TRUE;
    }
    // WM_COMMAND from an accelerator: 1 in the high word.
    return PostMessage(dialog, WM_COMMAND, (WPARAM{1} << 16) | static_cast<WORD>(id), 0);
}

namespace ui_detail {

ModalEnd RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& filter,
                      const std::function<bool()>& idle) {
    while (!ended()) {
        MSG msg;
        if (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return ModalEnd::Quit;
            }
            if (!filter || !filter(msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (ended()) break;
        if (!idle()) return ModalEnd::Unanswered;
    }
    return ModalEnd::Ended;
}

bool AnswerIdleLoop(const ModalRequest& request) {
    if (ModalResponder* responder = GetModalResponder()) return responder->Respond(request);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    return true;
}

}  // namespace ui_detail
}  // namespace pennaro
