/*
 * Plays the user for a test: it injects keys and mouse input, runs the calling thread's message
 * loop, moves a clock by hand, and finds or describes windows. Key, click, move and wheel methods
 * hand over input without running the loop, so a test normally calls RunUntilIdle() before looking
 * at the outcome. DragWith() and DropData() run it themselves, and a drag also borrows the modal
 * script to get inside a drag and drop loop. Mouse points are given in client coordinates and
 * converted to screen coordinates before they are routed.
 */
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/sync/MessageQueue.h"
#include "platform/sync/SynthesizedMessages.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/LoopStep.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/InputState.h"
#include "platform/ui/detail/MenuState.h"
#include "platform/ui/detail/Timers.h"

namespace pennaro::ui_testing {
namespace {

WPARAM MouseKeys(unsigned modifiers) {
    // Alt has no bit here; DropData() adds its own.
    return ((modifiers & kShift) ? MK_SHIFT : 0) | ((modifiers & kControl) ? MK_CONTROL : 0);
}

// Every window under `parent` (null: the top-level ones), depth first.
void Walk(HWND parent, const std::function<bool(HWND)>& visit) {
    const HWND first = parent ? GetWindow(parent, GW_CHILD) : GetWindow(GetDesktopWindow(), GW_CHILD);
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // This ends one level only; the callers up the recursion go on to their next window. A
        // visitor that wants to stop the whole walk must keep answering true, as the one in
        // FindFirst does once it has a window.
        if (visit(w)) return;
        Walk(w, visit);
    }
}

HWND FindFirst(HWND parent, const std::function<bool(HWND)>& match) {
    HWND found;
    std::function<bool(HWND)> visit = [&](HWND w) {
        if (found) return true;
        if (match(w)) found = w;
        return static_cast<bool>(found);
    };
    // Depth first means that a match deep inside the first top-level window wins over the second
    // top-level window itself. Without a match the handle stays null.
    Walk(parent, visit);
    return found;
}

std::u16string ClassOf(HWND w) {
    char16_t name[256];
    const int length = GetClassName(w, name, 256);
    // The length is kept from going below 0, which as an unsigned size would be enormous.
    return std::u16string(name, static_cast<std::size_t>(std::max(length, 0)));
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

}  // namespace

UiDriver::UiDriver(std::uint64_t startMs) : clock_(startMs), scoped_(clock_) {
    EnsureMessageQueue();
    NoteTestDriver(true);
}

UiDriver::~UiDriver() { NoteTestDriver(false); }

bool UiDriver::PostKey(UINT message, UINT virtualKey, LPARAM extra) {
    return ui_detail::InjectKey(message, virtualKey, extra);
}

bool UiDriver::PressHotKey(UINT modifiers, UINT virtualKey) { return ui_detail::FireHotKey(modifiers, virtualKey); }

bool UiDriver::CommitComposition(std::u16string_view text) {
    HWND target = GetFocus();
    // Without a focused window the text goes to the active one; with neither, the answer is false.
    if (!target) target = GetActiveWindow();
    return target && ui_detail::CommitComposition(target, text);
}

void UiDriver::PressModifiers(unsigned modifiers, bool down) {
    const UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (modifiers & kShift) PostKey(message, VK_SHIFT, 0);
    if (modifiers & kControl) PostKey(message, VK_CONTROL, 0);
    if (modifiers & kAlt) PostKey(message, VK_MENU, 0);
}

bool UiDriver::KeyDown(UINT virtualKey, unsigned modifiers) {
    // Modifiers go down before the key and, in KeyUp, come up after it, so the key is seen with
    // them held. They stay down until a KeyUp with the same modifiers.
    PressModifiers(modifiers, true);
    return PostKey(WM_KEYDOWN, virtualKey, 0);
}

bool UiDriver::KeyUp(UINT virtualKey, unsigned modifiers) {
    const bool posted = PostKey(WM_KEYUP, virtualKey, 0);
    PressModifiers(modifiers, false);
    return posted;
}

bool UiDriver::Key(UINT virtualKey, unsigned modifiers) {
    const bool down = KeyDown(virtualKey, modifiers);
    // KeyUp stands first so that it runs even when the press was refused; the other way round, &&
    // would skip it and leave the modifiers down.
    return KeyUp(virtualKey, modifiers) && down;
}

bool UiDriver::TypeText(std::u16string_view text) {
    for (char16_t c : text) {
        bool posted;
        if (c >= u'a' && c <= u'z') {
            // Letter keys are numbered by their capitals, so 'c' becomes key 'C' without Shift,
            // and a capital is the same key with Shift.
            posted = Key(c - u'a' + 'A');
        } else if (c >= u'A' && c <= u'Z') {
            posted = Key(c, kShift);
        } else if (c >= u'0' && c <= u'9') {
            posted = Key(c);
        } else if (c == u' ' || c == u'\t') {
            posted = Key(c == u' ' ? VK_SPACE : VK_TAB);
        } else if (c == u'\r' || c == u'\n') {
            // Each of the two characters is a Return of its own, so "\r\n" presses it twice.
            posted = Key(VK_RETURN);
        } else {
            // Punctuation and other characters travel as VK_PACKET, with the UTF-16 unit above the
            // low 32 bits: '!' (0x21) gives 0x2100000000. This needs a 64-bit LPARAM. A character
            // outside the BMP is sent as two units, one after the other.
            const LPARAM unit = static_cast<LPARAM>(static_cast<std::uint64_t>(c) << 32);
            posted = PostKey(WM_KEYDOWN, VK_PACKET, unit) && PostKey(WM_KEYUP, VK_PACKET, unit);
        }
        // Stops at the first refusal; the characters before it have already been injected.
        if (!posted) return false;
    }
    return true;
}

bool UiDriver::PostMouse(HWND window, POINT point, UINT message, WPARAM keys) {
    POINT screen = point;
    if (!ClientToScreen(window, &screen)) return false;
    // The window served only to convert the point. Routing is given the screen position alone, so
    // it is not told which window the caller had in mind.
    return RouteMouseInput(message, screen, keys) != FALSE;
}

bool UiDriver::Click(HWND window, POINT point, unsigned modifiers) {
    const WPARAM keys = MouseKeys(modifiers);
    PressModifiers(modifiers, true);
    ui_detail::NoteKeyInjected(VK_LBUTTON, true);
    const bool down = PostMouse(window, point, WM_LBUTTONDOWN, keys | MK_LBUTTON);
    ui_detail::NoteKeyInjected(VK_LBUTTON, false);
    // Sent even when the press was refused, so the button does not remain down. MK_LBUTTON is left
    // out because the button is already up in this message.
    const bool up = PostMouse(window, point, WM_LBUTTONUP, keys);
    PressModifiers(modifiers, false);
    return down && up;
}

bool UiDriver::DoubleClick(HWND window, POINT point, unsigned modifiers) {
    const WPARAM keys = MouseKeys(modifiers);
    const bool first = Click(window, point, modifiers);
    PressModifiers(modifiers, true);
    // After the full click above, the second press arrives as WM_LBUTTONDBLCLK, giving the usual
    // Windows order: down, up, double-click, up.
    const bool second = PostMouse(window, point, WM_LBUTTONDBLCLK, keys | MK_LBUTTON) &&
                        PostMouse(window, point, WM_LBUTTONUP, keys);
    PressModifiers(modifiers, false);
    return first && second;
}

bool UiDriver::RightClick(HWND window, POINT point, unsigned modifiers) {
    const WPARAM keys = MouseKeys(modifiers);
    PressModifiers(modifiers, true);
    const bool posted = PostMouse(window, point, WM_RBUTTONDOWN, keys | MK_RBUTTON) &&
                        PostMouse(window, point, WM_RBUTTONUP, keys);
    PressModifiers(modifiers, false);
    return posted;
}

bool UiDriver::MouseMove(HWND window, POINT point, unsigned modifiers) {
    return PostMouse(window, point, WM_MOUSEMOVE, MouseKeys(modifiers));
}

bool UiDriver::Wheel(HWND window, POINT point, int delta, unsigned modifiers) {
    const WPARAM keys = MouseKeys(modifiers) |
                        (static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16);
    return PostMouse(window, point, WM_MOUSEWHEEL, keys);
}

bool UiDriver::Drag(HWND window, POINT from, POINT to, unsigned modifiers) {
    // This form holds the modifiers from before the press; the one with two windows adds them
    // after it, so the press itself is seen without them.
    return DragWith(window, from, window, to, modifiers, DragEnd::Release, true);
}

bool UiDriver::Drag(HWND fromWindow, POINT from, HWND toWindow, POINT to, unsigned modifiers, DragEnd end) {
    return DragWith(fromWindow, from, toWindow, to, modifiers, end, false);
}

bool UiDriver::DragWith(HWND fromWindow, POINT from, HWND toWindow, POINT to, unsigned modifiers, DragEnd end,
                        bool modifiersBeforePress) {
    POINT start = from;
    POINT finish = to;
    // Both ends are converted before any input is injected, so a failure here leaves no key or
    // button down. The end point is also fixed now, even if the press moves a window.
    if (!ClientToScreen(fromWindow, &start) || !ClientToScreen(toWindow, &finish)) return false;
    const WPARAM keys = MouseKeys(modifiers);
    if (modifiersBeforePress) PressModifiers(modifiers, true);
    ui_detail::NoteKeyInjected(VK_LBUTTON, true);
    bool posted = RouteMouseInput(WM_LBUTTONDOWN, start, (modifiersBeforePress ? keys : 0) | MK_LBUTTON) != FALSE;
    auto goOn = [&, start, finish](bool inLoop) {
        if (!modifiersBeforePress) PressModifiers(modifiers, true);
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps && posted; ++i) {
            // Multiplying before dividing makes the last step land exactly on the end point. From
            // x = 10 to x = 20 the moves go to 12, 15, 17 and 20.
            const POINT at{start.x + (finish.x - start.x) * i / kSteps, start.y + (finish.y - start.y) * i / kSteps};
            posted = RouteMouseInput(WM_MOUSEMOVE, at, keys | MK_LBUTTON) != FALSE;
        }
        // A hand that stops moves once more where it stops.
        if (inLoop && posted) posted = RouteMouseInput(WM_MOUSEMOVE, finish, keys | MK_LBUTTON) != FALSE;
        // Esc comes while the button is still held, so the drag can be cancelled before the
        // release that follows in either case.
        if (end == DragEnd::Escape) {
            PostKey(WM_KEYDOWN, VK_ESCAPE, 0);
            PostKey(WM_KEYUP, VK_ESCAPE, 0);
        }
        ui_detail::NoteKeyInjected(VK_LBUTTON, false);
        // The call stands before the && so that the release is routed even after a failed move,
        // while the earlier failure still counts in the result.
        posted = RouteMouseInput(WM_LBUTTONUP, finish, keys) != FALSE && posted;
        PressModifiers(modifiers, false);
    };
    // The handler of the press may take the capture, or start a drag and
    // drop whose loop then waits for the rest: let it, then move.
    const std::string tag = "the driver's drag";
    bool taken = false;
    // The action refers to locals of this method. That holds because the answer is either taken
    // while RunUntilIdle() runs below or withdrawn before the method returns.
    script_.QueueFirst(ModalScript::Answer{[](const ModalRequest& r) { return r.kind == ModalKind::DragDrop; },
                                           [&](const ModalRequest&) {
                                               taken = true;
                                               goOn(true);
                                               return true;
                                           },
                                           tag});
    RunUntilIdle();
    // No drag and drop loop opened, so the answer is removed, or it would catch a later drag or be
    // reported as unused. The moves are then made from here, with no further run of the loop:
    // whatever they leave queued is for the caller to run.
    if (!taken) {
        script_.Withdraw(tag);
        goOn(false);
    }
    return posted;
}

DWORD UiDriver::DropData(HWND window, POINT point, std::vector<DataFormat> formats, unsigned modifiers,
                         DWORD allowedEffects) {
    POINT screen = point;
    if (!ClientToScreen(window, &screen)) return DROPEFFECT_NONE;
    IDataObject* data = CreateDataObject(std::move(formats));
    const DWORD keys = static_cast<DWORD>(MouseKeys(modifiers)) | ((modifiers & kAlt) ? MK_ALT : 0);
    const DWORD effect = ui_detail::DropFromOutside(data, screen, keys, allowedEffects);
    // Gives up the reference held here. A drop target that wants the data for longer needs a
    // reference of its own.
    data->Release();
    RunUntilIdle();
    return effect;
}

bool UiDriver::RunUntilIdle(int stepLimit) {
    for (int steps = 0; steps < stepLimit; ++steps) {
        // Idleness is seen only by a step that finds nothing to do, so the limit must exceed the
        // work by one: a limit of 3 passes with two busy steps and fails with three.
        if (!RunThreadLoopStep()) return true;
    }
    MSG next;
    // Looks without removing, so the message named in the failure stays in the queue.
    const bool waiting = PeekMessage(&next, HWND{}, 0, 0, PM_NOREMOVE);
    ADD_FAILURE() << "the queue was still busy after " << stepLimit
                  << " messages (a message storm?); next message 0x" << std::hex
                  << (waiting ? next.message : 0u);
    return false;
}

void UiDriver::AdvanceClock(std::uint64_t ms) {
    // Fixed before the queue runs, so the time asked for counts from the moment of the call.
    const std::uint64_t target = clock_.Milliseconds() + ms;
    RunUntilIdle();
    for (;;) {
        // Asked afresh on each pass, as handlers may set or kill timers. Going from one due time
        // to the next lets each handler see its own time. With the clock at 1000, a timer every
        // 100 ms and 250 ms to go, the stops are 1100 and 1200; 1300 lies past the target, and the
        // clock ends at 1250.
        const ULONGLONG due = ui_detail::NextTimerDueOfThisThread();
        if (due == kNoTimerDue || due > target) break;
        // A timer that is already overdue must not turn the clock back.
        if (due > clock_.Milliseconds()) clock_.Set(due);
        // Gives up on a queue that never empties, since a timer that stays due would keep this
        // loop going; the clock then remains where it was.
        if (!RunUntilIdle()) return;
    }
    clock_.Set(target);
    RunUntilIdle();
}

HWND UiDriver::FindByClass(std::u16string_view className, HWND parent) const {
    const std::u16string wanted(className);
    return FindFirst(parent, [&](HWND w) {
        const std::u16string name = ClassOf(w);
        // The sizes must be compared first: std::equal takes the length from the first range and
        // would read past the end of a shorter wanted name.
        return name.size() == wanted.size() &&
               std::equal(name.begin(), name.end(), wanted.begin(), [](char16_t a, char16_t b) {
                   // Folds ASCII letters only, so "EDIT" finds "Edit", but accented letters must
                   // match exactly.
                   auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
                   return fold(a) == fold(b);
               });
    });
}

HWND UiDriver::FindByText(std::u16string_view text, HWND parent) const {
    return FindFirst(parent, [&](HWND w) { return GetWindowString(w) == text; });
}

HWND UiDriver::FindById(int id, HWND parent) const {
    return FindFirst(parent, [&](HWND w) {
        // The style is tested first because a control id has meaning for child windows only.
        return (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_CHILD) && GetDlgCtrlID(w) == id;
    });
}

std::u16string UiDriver::Text(HWND window) const { return GetWindowString(window); }

DWORD UiDriver::Style(HWND window) const { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

RECT UiDriver::Rect(HWND window) const {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

bool UiDriver::Visible(HWND window) const { return IsWindowVisible(window) != FALSE; }
bool UiDriver::Enabled(HWND window) const { return IsWindowEnabled(window) != FALSE; }
// With no focus GetFocus() gives null, which would otherwise equal a null window and count as
// focused.
bool UiDriver::Focused(HWND window) const { return window && GetFocus() == window; }

std::u16string UiDriver::DrawnMenuBar(HWND window) const { return ui_detail::DrawnMenuBar(window); }

std::string UiDriver::DisplayList(HWND window) const {
    std::ostringstream out;
    std::function<void(HWND, int)> dump = [&](HWND w, int depth) {
        // Two spaces for each level. A window's drawing commands are indented one step further
        // than its own line, and its children follow after them.
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        out << indent << Narrow(ClassOf(w)) << " \"" << Narrow(GetWindowString(w)) << "\"\n";
        for (const DrawCommand& command : RecordedDisplayList(w)) out << indent << "  " << command.Describe() << "\n";
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) dump(c, depth + 1);
    };
    if (IsWindow(window)) dump(window, 0);
    return out.str();
}

std::string UiDriver::Dump(HWND window) const {
    std::ostringstream out;
    std::function<void(HWND, int)> dump = [&](HWND w, int depth) {
        RECT screen = Rect(w);
        POINT origin{screen.left, screen.top};
        const HWND parent = GetAncestor(w, GA_PARENT);
        // A child's corner is shown relative to its parent's client area, a top-level window's on
        // the screen. With the parent's client origin at (100, 50), a child at screen (110, 70)
        // prints as 10,20, so moving the parent does not change its children's lines.
        if (parent && parent != GetDesktopWindow()) ScreenToClient(parent, &origin);
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << Narrow(ClassOf(w)) << " \""
            << Narrow(GetWindowString(w)) << "\"";
        if (Style(w) & WS_CHILD) out << " #" << GetDlgCtrlID(w);
        out << " (" << origin.x << "," << origin.y << " " << screen.right - screen.left << "x"
            << screen.bottom - screen.top << ")";
        // Tests the window's own style bit and not IsWindowVisible(), so a child is not marked
        // hidden merely because its parent is.
        if (!(Style(w) & WS_VISIBLE)) out << " hidden";
        if (!IsWindowEnabled(w)) out << " disabled";
        if (Focused(w)) out << " focus";
        out << "\n";
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) dump(c, depth + 1);
    };
    if (IsWindow(window)) dump(window, 0);
    return out.str();
}

}  // namespace pennaro::ui_testing
