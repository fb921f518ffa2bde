#pragma once
// The session's hot keys: the file "hotkeys" in the desktop folder (see
// DesktopFiles.h), one line per registration:
//   hotkey <modifiers> <virtual key> <window> <process> <thread> <id>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

struct HotKeyEntry {
    UINT modifiers = 0;  // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
    UINT virtualKey = 0;
    std::uint32_t window = 0;  // 0: the thread's queue
    pid_t process = 0;
    DWORD thread = 0;
    int id = 0;
};

// Lines that are not well formed, and a combination seen before, are left out.
std::vector<HotKeyEntry> ParseHotKeys(std::string_view text);
std::string FormatHotKeys(const std::vector<HotKeyEntry>& entries);

// Posts WM_HOTKEY to whoever claimed the combination; false when no one
// did (or the key is 0).
bool FireHotKey(UINT modifiers, UINT virtualKey);
// The window has gone: its registrations go with it.
void DropHotKeysOfWindow(std::uint32_t window);

}  // namespace pennaro::ui_detail
