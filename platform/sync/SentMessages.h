#pragma once
// Messages sent to another thread's queue. The sender waits until the
// receiving thread has handled the message and takes its answer; while it
// waits it serves the messages sent to its own thread, so two threads that
// send to each other at the same moment both complete.
//
// A thread serves the messages sent to it (in the order sent) in
// GetMessage and PeekMessage, whatever their filter, before it looks at any
// posted message; in MsgWaitForMultipleObjects(Ex) when the wake mask holds
// QS_SENDMESSAGE (they are served inside the wait, which goes on); in its
// own sends' waits; and wherever it calls ServeSentMessages (the object
// layer does while it waits for an outgoing call).
//
// Handlers are plain callables: this layer knows nothing of windows.
#include <functional>

#include "platform/sync/WinTypes.h"

namespace pennaro {

inline constexpr DWORD ERROR_TIMEOUT = 1460;

// SendMessageTimeout flags.
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;  // serve nothing while waiting
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
inline constexpr UINT SMTO_ERRORONEXIT = 0x0020;

// InSendMessageEx answers.
inline constexpr DWORD ISMEX_NOSEND = 0x00000000;
inline constexpr DWORD ISMEX_SEND = 0x00000001;
inline constexpr DWORD ISMEX_NOTIFY = 0x00000002;
inline constexpr DWORD ISMEX_REPLIED = 0x00000008;

using SentMessageHandler = std::function<LRESULT()>;

// Runs `handler` on thread `threadId` and waits at most `timeout` ms
// (INFINITE: no limit) for its answer. On the calling thread itself the
// handler is simply called. TRUE with the answer in *result (when not null);
// FALSE with *result 0 when the thread has no queue (ERROR_INVALID_THREAD_ID),
// ends before answering (ERROR_INVALID_THREAD_ID), or the time ran out
// (ERROR_TIMEOUT). A message whose sender stopped waiting before its handler
// began is dropped, never handled: what it points to may be gone with the
// sender. A handler that throws answers 0: the exception stays on the
// thread that ran it.
BOOL SendToThread(DWORD threadId, SentMessageHandler handler, UINT flags, DWORD timeout,
                  LRESULT* result);

// Queues `handler` for thread `threadId` without waiting for it (run at
// once on the calling thread itself).
BOOL SendNotifyToThread(DWORD threadId, SentMessageHandler handler);

// Serves every message now sent to the calling thread, and those sent while
// it serves. TRUE when one was served. An exception thrown by a handler
// leaves this call once its sender has been answered 0.
BOOL ServeSentMessages();

// From a handler of a message sent by another thread: answers the sender now
// (it goes on while the handler finishes). FALSE outside such a handler or
// when already answered.
BOOL ReplyMessage(LRESULT result);

// Whether the calling thread is handling a message sent by another thread.
BOOL InSendMessage();
// ISMEX_NOSEND, or ISMEX_SEND / ISMEX_NOTIFY with ISMEX_REPLIED once answered.
DWORD InSendMessageEx(void* reserved);

}  // namespace pennaro
