#pragma once
// How this process names the threads and child windows of other processes.
// Top-level windows have session handles that every process shares; a
// child window or a thread of another process has a handle or id only
// there, so this process gives it an alias of its own: threads from
// kForeignThreadBase up, windows in [kForeignWindowBase, kSessionHandleBase).
// An alias stays with what it names for the life of the process; calls on
// it are carried to the owner under the owner's own number.
#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "platform/ui/WindowTypes.h"
#include "platform/ui/detail/SessionWindows.h"

namespace pennaro::ui_detail {

inline constexpr DWORD kForeignThreadBase = 0x80000000u;
inline constexpr std::uint32_t kForeignWindowBase = 0x30000000u;

struct ForeignThread {
    pid_t process = 0;
    DWORD thread = 0;  // the owner's id
};

DWORD AliasOfForeignThread(pid_t process, DWORD thread);
// Nothing for an id that is no alias.
std::optional<ForeignThread> ForeignThreadOf(DWORD alias);

// The handle by which this process names window `handle` (the owner's
// number) of `process`: session handles stand for themselves, others get
// an alias. Null for 0.
HWND AliasOfForeignWindow(pid_t process, DWORD thread, std::uint32_t handle);
// What an alias names (the owner's number in `handle`); nothing for a
// handle that is no alias.
std::optional<SessionWindow> ForeignWindowOf(HWND alias);

}  // namespace pennaro::ui_detail
