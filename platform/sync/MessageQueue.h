#pragma once
// Per-thread message queues: the base on which the object layer delivers calls
// to objects bound to a thread and the window layer builds its messages.
//
// A thread gets its queue when it is made by CreateThread, or on its first
// call of GetMessage, PeekMessage or MsgWaitForMultipleObjects(Ex). Messages
// posted to a thread without a queue are refused (ERROR_INVALID_THREAD_ID);
// a queue goes, with what it holds, when its thread ends.
//
// Retrieval order: messages sent by other threads are served first (see
// SentMessages.h), then posted messages in the order posted, then input
// messages (keyboard, mouse) in theirs, then what the window layer makes on
// demand (WM_PAINT, WM_TIMER; see SynthesizedMessages.h), then a quit
// requested by PostQuitMessage.
#include "platform/sync/Handle.h"
#include "platform/sync/MessageTypes.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

// Gives the calling thread its queue now (nothing else happens); for the
// layers that make things messages will be posted to.
void EnsureMessageQueue();

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Posts `message` as it stands (window, time and point included) with its
// queue status class (one QS_* bit: QS_POSTMESSAGE, QS_KEY, QS_MOUSEBUTTON...);
// for the layers that post window and input messages.
BOOL PostQueueMessage(DWORD threadId, const MSG& message, DWORD statusClass);

// Asks the calling thread's loop to end: once nothing else passes the filter,
// WM_QUIT with `exitCode` in wParam is retrieved.
void PostQuitMessage(int exitCode);

// Waits for a message passing the filter (window: null for any,
// HWND_THREAD_MESSAGES for those posted to the thread; range: 0, 0 for all)
// and removes it. FALSE when it is WM_QUIT, TRUE otherwise, -1 when `msg` is null.
BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);

// Like GetMessage without waiting: TRUE when a message was found (and removed
// when PM_REMOVE is given), FALSE when none passes the filter.
BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// The classes of `flags` (QS_*) waiting in the calling thread's queue in the
// low word, those that arrived since the thread's last GetQueueStatus,
// GetMessage or PeekMessage in the high word. A look.
DWORD GetQueueStatus(UINT flags);
// Whether keyboard or mouse input is waiting.
BOOL GetInputState();

// Waits for the objects as WaitForMultipleObjects does, or for a message of a
// class in `wakeMask` to be waiting (with QS_SENDMESSAGE, messages sent to
// the thread are served inside the wait, which goes on) in the calling thread's queue, which ends
// the wait with WAIT_OBJECT_0 + count. The wait ends whenever such a message is
// waiting, whether or not it was there at an earlier look: a caller that takes
// one message per wake never leaves the next one stranded. `count` may be 0.
// With waitAll, the wait ends when all objects are signalled or a message is
// waiting.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);
// `flags`: MWMO_WAITALL, MWMO_ALERTABLE (accepted; see Wait.h),
// MWMO_INPUTAVAILABLE (the behaviour above in any case), MWMO_NEWMESSAGES:
// only a message posted after the thread's last look ends the wait. A look is
// a GetMessage or PeekMessage (whatever its filter), or a wait that ended for
// a message; so a caller that leaves a message in the queue is woken once for
// it, and again only when another one arrives.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags);

}  // namespace pennaro
