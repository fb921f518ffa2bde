#pragma once
// Calls between apartments within the process.
//
// An object made on a thread that joined a single-threaded apartment is
// bound to that thread: other threads reach it through proxies that hand
// each call to the thread's queue and wait for it. A thread bound to its
// apartment serves such calls in its message loop (DispatchObjectCall), and
// also while it waits for an outgoing call of its own (messages sent to the
// thread by other threads are served then too), so two apartments calling
// each other do not deadlock. Objects of the multithreaded
// apartment are called directly from any thread.
//
// Interface pointers passed as arguments (not inside VARIANTs) are wrapped
// for the apartment that receives them.
#include "platform/com/Unknown.h"
#include "platform/sync/MessageTypes.h"

namespace pennaro {

inline constexpr HRESULT CO_E_NOT_SUPPORTED = ToHResult(0x80004021);

// The message that wakes a thread's loop for calls made to its objects.
inline constexpr UINT kObjectCallMessage = 0x0391;

// Serves the calls waiting for this thread when `msg` is their wake-up
// message (TRUE), else FALSE: a thread's message loop hands every message here.
BOOL DispatchObjectCall(const MSG& msg);

// Per thread of a single-threaded apartment (CO_E_NOT_SUPPORTED elsewhere).
// The filter is asked:
// - about each incoming call (HandleInComingCall): CALLTYPE_TOPLEVEL when the
//   thread waits for no outgoing call, CALLTYPE_NESTED when the call belongs
//   to the chain of the call it waits for (the callee calling back while it
//   serves it), CALLTYPE_TOPLEVEL_CALLPENDING for a call of another chain.
//   SERVERCALL_REJECTED or SERVERCALL_RETRYLATER turns the call away;
// - about an outgoing call turned away so (RetryRejectedCall): -1 gives up
//   with RPC_E_CALL_REJECTED (as does having no filter), 0 to 99 retries at
//   once, n >= 100 retries after n ms on the tick clock, serving incoming
//   calls meanwhile;
// - while an outgoing call waits, once about each message that arrives
//   (MessagePending, PENDINGTYPE_NESTED when the wait is inside an incoming
//   call): PENDINGMSG_CANCELCALL ends a call not yet started with
//   RPC_E_CALL_CANCELED; messages are left in the queue.
HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);
IMessageFilter* CurrentMessageFilter();

// Writes a reference to `object` (as `iid`) into a new stream for another
// thread. Unmarshalling gives that thread a proxy when the object is bound
// to another thread, the object itself otherwise. Releasing a stream that
// was never unmarshalled releases the reference it holds.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID iid, IUnknown* object, IStream** stream);
HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID iid, void** object);

}  // namespace pennaro
