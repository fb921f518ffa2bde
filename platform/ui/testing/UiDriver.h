#pragma once
// Drives the calling thread's windows headless and deterministic: input
// goes through the queues as real input would, the queue is pumped until
// idle through the thread's loop step, and the tick clock is a manual one
// the driver owns and advances.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sync/TickCount.h"
#include "platform/ui/DataObjects.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_testing {

// Modifier keys held around a key or a click.
enum Modifiers : unsigned {
    kNoModifiers = 0,
    kShift = 1,
    kControl = 2,
    kAlt = 4,
};

class UiDriver {
public:
    // Pumping stops with a test failure after this many messages, so that
    // a message storm never hangs a run.
    static constexpr int kDefaultStepLimit = 10000;

    explicit UiDriver(std::uint64_t startMs = 1000);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Keyboard input goes to the focus window (else the active window); it is
    // dropped, answering false, when there is neither.
    bool KeyDown(UINT virtualKey, unsigned modifiers = kNoModifiers);
    bool KeyUp(UINT virtualKey, unsigned modifiers = kNoModifiers);
    bool Key(UINT virtualKey, unsigned modifiers = kNoModifiers);  // down and up
    // Key and character messages per character (shift for capitals; other
    // characters, Japanese included, as VK_PACKET).
    bool TypeText(std::u16string_view text);
    // Presses a hot key of the session (MOD_ALT, MOD_CONTROL, MOD_SHIFT):
    // WM_HOTKEY goes to whoever registered it, in whatever process; false
    // when no one did. Typed keys that match a registration do the same.
    bool PressHotKey(UINT modifiers, UINT virtualKey);
    // Commits `text` as the input method would, to the focus window (else
    // the active window): the composition messages and the WM_IME_CHARs
    // (see InputMethod.h). False when there is neither.
    bool CommitComposition(std::u16string_view text);

    // Mouse input at a point of `window`'s client area goes to the capture
    // or to the window under the point; false when nothing takes it (no
    // window there, or a disabled one).
    bool Click(HWND window, POINT point, unsigned modifiers = kNoModifiers);
    bool DoubleClick(HWND window, POINT point, unsigned modifiers = kNoModifiers);
    bool RightClick(HWND window, POINT point, unsigned modifiers = kNoModifiers);
    bool MouseMove(HWND window, POINT point, unsigned modifiers = kNoModifiers);
    bool Wheel(HWND window, POINT point, int delta, unsigned modifiers = kNoModifiers);
    bool Drag(HWND window, POINT from, POINT to, unsigned modifiers = kNoModifiers);
    // A drag from a point of one window to a point of another (or the
    // same) as a user makes it: the press, then the modifiers pressed, moves
    // in four steps, then the release, or with DragEnd::Escape the Esc key
    // and then the release. (The one-window Drag above holds the modifiers
    // from before the press.)
    // When the press starts a drag and drop (a loop that goes idle waiting
    // for the mouse), the moves and the end go to that loop, with one more
    // move where the mouse stops; otherwise they follow the press as
    // they would.
    enum class DragEnd { Release, Escape };
    bool Drag(HWND fromWindow, POINT from, HWND toWindow, POINT to, unsigned modifiers = kNoModifiers,
              DragEnd end = DragEnd::Release);
    // A drop of data from another program at a point of `window`'s client
    // area, with the modifiers held: the drop target there is called as
    // for a drag that comes from outside and ends at that point. Answers
    // the drop's effect (DROPEFFECT_NONE when no target took it); the queue
    // is run until idle afterwards.
    DWORD DropData(HWND window, POINT point, std::vector<DataFormat> formats, unsigned modifiers = kNoModifiers,
                   DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);

    // Pumps until no message waits and no timer is due at the current clock.
    // False, with a test failure naming the last message, after `stepLimit`.
    bool RunUntilIdle(int stepLimit = kDefaultStepLimit);
    // Moves the clock `ms` on, stopping at every due time of this thread's
    // timers to run until idle there.
    void AdvanceClock(std::uint64_t ms);
    ManualTickClock& Clock() { return clock_; }
    // The answers for the modal loops this test sets off (see
    // ModalScript.h); installed for the driver's lifetime.
    ModalScript& Script() { return script_; }

    // Queries. Searches go through the whole tree under `parent` (null:
    // every top-level window), depth first in z order.
    HWND FindByClass(std::u16string_view className, HWND parent = {}) const;
    HWND FindByText(std::u16string_view text, HWND parent = {}) const;
    HWND FindById(int id, HWND parent) const;
    std::u16string Text(HWND window) const;
    DWORD Style(HWND window) const;
    RECT Rect(HWND window) const;  // screen coordinates
    bool Visible(HWND window) const;
    bool Enabled(HWND window) const;
    bool Focused(HWND window) const;
    // The subtree as indented lines: class, "text", #id, rectangle relative
    // to the parent, and the flags hidden / disabled / focus.
    std::string Dump(HWND window) const;
    // The window's menu bar as last drawn: one line per item (see
    // DrawMenuBar).
    std::u16string DrawnMenuBar(HWND window) const;
    // What the window and its children drew (their display lists: the last
    // paint and what was drawn since), as indented lines: each window's
    // class and "text", then its commands in its client coordinates, then
    // its children.
    std::string DisplayList(HWND window) const;

private:
    bool PostKey(UINT message, UINT virtualKey, LPARAM extra);
    void PressModifiers(unsigned modifiers, bool down);
    bool PostMouse(HWND window, POINT point, UINT message, WPARAM keys);
    bool DragWith(HWND fromWindow, POINT from, HWND toWindow, POINT to, unsigned modifiers, DragEnd end,
                  bool modifiersBeforePress);

    ManualTickClock clock_;
    ScopedTickClock scoped_;
    ModalScript script_;
};

}  // namespace pennaro::ui_testing
