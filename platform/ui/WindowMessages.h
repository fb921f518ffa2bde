#pragma once
// Messages to windows, on the per-thread queues of the synchronisation layer.
//
// SendMessage to a window of the calling thread calls its procedure
// directly (re-entrantly; an exception thrown there reaches the caller). To
// a window of another thread it is a sent message (SentMessages.h): the
// sender waits, serving what is sent to its own thread meanwhile, and a
// handler's exception stays on the handling thread while the sender gets 0.
// A send to a stale handle, to a window destroyed while the message waited
// or whose thread ended, answers 0 (ERROR_INVALID_WINDOW_HANDLE for a stale
// handle).
#include "platform/sync/MessageQueue.h"
#include "platform/sync/SentMessages.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE with the answer in *result; FALSE (ERROR_TIMEOUT) when the window's
// thread did not answer in time.
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeout, ULONG_PTR* result);
// Sends without waiting for the answer.
BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues to the window's thread. FALSE with ERROR_INVALID_WINDOW_HANDLE
// for a stale handle.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the procedure of the message's window (the object layer's wake-up
// message goes to DispatchObjectCall; WM_TIMER with a TIMERPROC calls it).
// Answers what the procedure answered; 0 for a message without window.
LRESULT DispatchMessage(const MSG* msg);
LRESULT CallWindowProc(const WNDPROC& procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam);
// The default behaviours: WM_CLOSE destroys the window; WM_PAINT validates;
// WM_SETREDRAW holds painting back and lets it go (see LockWindowUpdate);
// text messages;
// WM_NCCREATE keeps the window name; WM_NCHITTEST over the plain frame;
// WM_MOUSEACTIVATE and WM_SETCURSOR go to a child's parent first (its
// non-zero answer stands); WM_MOUSEACTIVATE then answers MA_ACTIVATE and
// WM_SETCURSOR shows the class cursor over the client area; WM_ERASEBKGND
// answers whether the class has a background; anything else answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Values from 0xC000 up; the same name (without regard to case) answers the
// same value. 0 for an empty name.
UINT RegisterWindowMessage(const char16_t* name);

}  // namespace pennaro
