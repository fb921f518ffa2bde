#pragma once
// The session's table of top-level windows: the file "windows" in the
// desktop folder (see DesktopFiles.h). It holds the counter top-level
// handles are taken from (so a handle names one window in the whole
// session, even passed to another process as a 32-bit number), each window
// with its process and thread in z order (topmost first), and the
// foreground window:
//   next <number>
//   foreground <handle>
//   window <handle> <process> <thread>
// What a window is (class, title, styles, user data) is asked of the process
// that owns it (DesktopChannel.h), so it is never out of date. Entries of a
// process that has ended are pruned by whoever notices first.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

struct SessionWindow {
    std::uint32_t handle = 0;
    pid_t process = 0;
    DWORD thread = 0;
};

struct SessionTable {
    std::uint32_t next = 0;  // the next handle to give; 0: the first
    std::uint32_t foreground = 0;
    std::vector<SessionWindow> windows;  // topmost first
};

// Lines that are not well formed, handles outside the session range and
// handles seen before are left out; `next` is kept above every handle read.
SessionTable ParseSessionTable(std::string_view text);
std::string FormatSessionTable(const SessionTable& table);

// A new handle for a top-level window of the calling process, put on top;
// 0 when the desktop folder cannot be written (the window stays local).
std::uint32_t AddSessionWindow(DWORD thread);
void RemoveSessionWindow(std::uint32_t handle);
// Puts the window on top of the session's z order.
void RaiseSessionWindow(std::uint32_t handle);
// The foreground window (raised too); 0 clears it when it is `handle`'s.
void SetSessionForeground(std::uint32_t handle);
void ClearSessionForeground(std::uint32_t handle);

// The table with the windows of ended processes pruned.
SessionTable ReadSessionTable();
std::optional<SessionWindow> FindSessionWindow(std::uint32_t handle);
// Drops every window of a process found gone (its socket refused).
void ForgetSessionProcess(pid_t process);

// Whether the process runs (a zombie counts as ended).
bool ProcessRuns(pid_t process);

}  // namespace pennaro::ui_detail
