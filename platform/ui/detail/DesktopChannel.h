#pragma once
// Requests between the processes of the session about their top-level
// windows. Each process with top-level windows listens on the Unix-domain
// socket "<pid>.socket" in the desktop folder; one connection carries one
// request and its reply (DesktopWire.h). The owner answers on a thread of
// its own; what must run on the window's thread (its procedure, showing it,
// bringing it forward) is sent there, as between threads.
#include <optional>

#include "platform/ui/detail/DesktopWire.h"
#include "platform/ui/detail/SessionWindows.h"

namespace pennaro::ui_detail {

// Makes sure the process listens in the current desktop folder (before its
// first top-level window there is published). False when it cannot.
bool ListenOnDesktop();

// The session entry of a top-level window of another process, or nothing
// (the handle is this process's, not a session handle, or gone).
std::optional<SessionWindow> WindowOfOtherProcess(HWND window);

// Asks the window's owner. The caller waits at most `timeout` ms (INFINITE:
// until answered) on the real clock, serving the messages sent to its own
// thread meanwhile unless `flags` hold SMTO_BLOCK. Nothing, with the last
// error set, when the owner has gone (ERROR_INVALID_WINDOW_HANDLE; its
// windows are pruned), did not answer in time (ERROR_TIMEOUT), or answered
// with a frame that does not read.
std::optional<DesktopReply> AskWindowOwner(const SessionWindow& owner, const DesktopRequest& request,
                                           UINT flags = 0, DWORD timeout = 0xFFFFFFFF);

// What the owner does for a request about one of its windows.
DesktopReply AnswerDesktopRequest(const DesktopRequest& request);

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// Whether the handle names a window of this process.
bool IsWindowOfThisProcess(HWND window);

// For the window calls, when `window` is not one of this process's: what
// its owner in another process says of it; nothing (last error set) when it
// is no window of the session.
std::optional<DesktopReply> DescribeOtherProcessWindow(HWND window);
// Sends, posts or carries out `request` for another process's window;
// nothing when `window` is none (the caller's own failure stands).
std::optional<DesktopReply> AskOtherProcess(HWND window, DesktopRequest request, UINT flags = 0,
                                            DWORD timeout = 0xFFFFFFFF);

// Every top-level window of the session, topmost first: this process's in
// its own z order, in the places the session's table gives them.
std::vector<HWND> SessionTopLevelOrder();

}  // namespace pennaro::ui_detail
