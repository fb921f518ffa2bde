#pragma once
// Values of the apartment calls: message filters and running objects.
#include "platform/sync/WinTypes.h"

namespace pennaro {

// A task is named by its thread id.
using HTASK = DWORD;

struct INTERFACEINFO;

// IMessageFilter::HandleInComingCall answers.
inline constexpr DWORD SERVERCALL_ISHANDLED = 0;
inline constexpr DWORD SERVERCALL_REJECTED = 1;
inline constexpr DWORD SERVERCALL_RETRYLATER = 2;
// Call types given to HandleInComingCall.
inline constexpr DWORD CALLTYPE_TOPLEVEL = 1;
inline constexpr DWORD CALLTYPE_NESTED = 2;
inline constexpr DWORD CALLTYPE_TOPLEVEL_CALLPENDING = 4;
// IMessageFilter::MessagePending: pending types and answers.
inline constexpr DWORD PENDINGTYPE_TOPLEVEL = 1;
inline constexpr DWORD PENDINGTYPE_NESTED = 2;
inline constexpr DWORD PENDINGMSG_CANCELCALL = 0;
inline constexpr DWORD PENDINGMSG_WAITNOPROCESS = 1;
inline constexpr DWORD PENDINGMSG_WAITDEFPROCESS = 2;

// Running object table flags.
inline constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;

}  // namespace pennaro
