#pragma once
// The display back end: the window layer's top-level windows shown as real
// X windows, drawn with Xlib, XRender and Xft, with keyboard and mouse
// input, the CLIPBOARD selection and hot keys of the X server coming back
// as the messages the layer knows.
//
// Each top-level window has an X window and an off-screen buffer of its
// size; whatever a device context draws on the window or one of its
// children goes into the buffer (children are drawn into their top-level
// window: the layer's window tree stays the only one) and from there to the
// screen, and an Expose copies it again. Popups without a caption (menus,
// drop-down lists, tool tips) are override-redirect windows. The back end
// keeps the same display list per window as the headless recorder, so the
// two can be compared.
//
// One connection per process. A thread of its own reads the connection and
// posts each event to the thread that opened the display, where it becomes
// input (keys, characters through the input method, buttons, motion,
// the wheel), WM_CLOSE, activation or a new placement. Every call into
// Xlib holds the back end's lock.
#include <string>
#include <vector>

#include "platform/ui/DisplayList.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro::x11 {

// Opens `displayName` (null: $DISPLAY) and makes it the back end of the
// process, owned by the calling thread. False, with a line on standard
// error saying why, when it cannot be opened: the process stays headless.
bool UseX11Display(const char* displayName = nullptr);
// What a program does at its start: the X11 back end when DISPLAY is set
// and the test driver is not running, else the headless one.
void ChooseDisplayBackEnd();
bool X11DisplayInUse();
// Back to the headless back end; the X windows go (the connection stays
// open for the process, and is used again by the next UseX11Display).
void CloseX11Display();
// "x11" or "headless".
std::string BackEndName();

// The screen area a top-level window's X window covers: its client area
// when the desktop's window manager frames it (it has a caption), else its
// whole rectangle.
RECT ShownRect(HWND topLevel);
// For tests and the demo: the X window (an XID) showing a top-level
// window, 0 when there is none yet.
unsigned long XWindowOf(HWND topLevel);
// The X connection (a Display*), null when not in use.
void* XDisplayConnection();
// What the back end drew on a window since its last paint, as the headless
// recorder keeps it.
std::vector<DrawCommand> X11DisplayList(HWND window);
// Pumps the calling thread's messages until the server has shown the
// window (its first Expose was answered), at most `timeoutMs`; false when
// it was not shown by then.
bool WaitUntilShown(HWND topLevel, unsigned timeoutMs);
// Everything drawn so far has reached the server (XSync).
void FlushDisplay();
// The family fontconfig chose for a face of the font catalogue.
std::string MatchedFamily(const std::u16string& face, bool japanese);

}  // namespace pennaro::x11
