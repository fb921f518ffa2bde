#pragma once
// What a display back end hears of the window layer beyond drawing: the
// top-level windows it shows coming, going, moving and being renamed, the
// hot keys it grabs, the clipboard it mirrors and the cursor it shows. The
// headless back end needs none of it; with no link installed each call is
// skipped. Called on the thread that made the change, outside the window
// table's lock.
#include <cstdint>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    // Any window (a link keeps what it shows of top-level ones only).
    virtual void WindowShown(HWND /*window*/, bool /*shown*/) {}
    virtual void WindowPlaced(HWND /*window*/) {}
    virtual void WindowRetitled(HWND /*window*/) {}
    virtual void WindowGone(HWND /*window*/) {}
    // A paint erases `area` (client coordinates) before WM_ERASEBKGND: a
    // display fills it with the class's background (the recorded list
    // keeps no erase).
    virtual void ErasingBackground(HWND /*window*/, const RECT& /*area*/) {}
    // A hot key of this process was registered or unregistered.
    virtual void HotKeysChanged() {}
    // This process changed the clipboard's contents.
    virtual void ClipboardChanged() {}
    virtual void CursorChanged(HCURSOR /*cursor*/) {}
};

// Whether the test driver runs in this process (programs then stay
// headless whatever DISPLAY says).
bool TestDriverRunning();
void NoteTestDriver(bool running);

DisplayLink* CurrentDisplayLink();
void SetDisplayLink(DisplayLink* link);

// The hot keys this process registered: {modifiers (MOD_*), virtual key}.
struct RegisteredHotKey {
    UINT modifiers = 0;
    UINT virtualKey = 0;
};
std::vector<RegisteredHotKey> HotKeysOfThisProcess();

}  // namespace pennaro
