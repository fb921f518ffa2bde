#include "platform/ui/LoopStep.h"

#include "platform/ui/Input.h"
#include "platform/ui/WindowMessages.h"

namespace pennaro {
namespace {

thread_local LoopStep installed;
thread_local std::optional<int> lastQuit;

bool DefaultStep() {
    MSG msg;
    if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        lastQuit = static_cast<int>(msg.wParam);
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

}  // namespace

void SetThreadLoopStep(LoopStep step) { installed = std::move(step); }

bool RunThreadLoopStep() { return installed ? installed() : DefaultStep(); }

std::optional<int> LastQuitCode() { return lastQuit; }

}  // namespace pennaro
