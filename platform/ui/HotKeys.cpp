// The session's hot keys, kept in the desktop folder.
#include "platform/ui/HotKeys.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/DesktopFiles.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/SessionWindows.h"

namespace pennaro {
namespace ui_detail {
namespace {

constexpr std::string_view kTable = "hotkeys";
constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// The windows of this process that have registered hot keys, so that the
// end of every other window costs nothing.
std::mutex& RegisteredLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::set<std::uint32_t>& WindowsWithHotKeys() {
    static auto* windows = new std::set<std::uint32_t>;
    return *windows;
}

// Reads, changes and writes the table under its lock, the registrations of
// ended processes pruned; `change` answers whether to write. False when
// the folder is unusable.
bool UpdateHotKeys(const std::function<bool(std::vector<HotKeyEntry>&)>& change) {
    try {
        const std::string folder = DesktopFolder();
        DesktopTableLock lock(folder, kTable);
        if (!lock.Held()) return false;
        const std::string path = folder + "/" + std::string(kTable);
        std::vector<HotKeyEntry> entries = ParseHotKeys(ReadWholeFile(path));
        bool changed = std::erase_if(entries, [](const HotKeyEntry& e) { return !ProcessRuns(e.process); }) > 0;
        if (change(entries)) changed = true;
        if (changed) ReplaceDesktopTable(path, FormatHotKeys(entries));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::vector<HotKeyEntry> ParseHotKeys(std::string_view text) {
    std::vector<HotKeyEntry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        constexpr std::string_view kKey = "hotkey";
        if (line.substr(0, kKey.size()) != kKey) continue;
        line.remove_prefix(kKey.size());
        std::uint64_t n[6] = {};
        bool ok = true;
        for (std::uint64_t& value : n) {
            if (line.empty() || line.front() != ' ') {
                ok = false;
                break;
            }
            line.remove_prefix(1);
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
            if (error != std::errc() || next == line.data() || value > 0xFFFFFFFFu) {
                ok = false;
                break;
            }
            line.remove_prefix(static_cast<std::size_t>(next - line.data()));
        }
        if (!ok || !line.empty() || (n[0] & ~std::uint64_t{kModifierMask}) || n[1] > 0xFF || n[3] == 0 ||
            n[3] > 0x7FFFFFFF)
            continue;
        HotKeyEntry entry{static_cast<UINT>(n[0]), static_cast<UINT>(n[1]), static_cast<std::uint32_t>(n[2]),
                          static_cast<pid_t>(n[3]), static_cast<DWORD>(n[4]),
                          static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(n[5])))};
        if (std::any_of(entries.begin(), entries.end(), [&](const HotKeyEntry& e) {
                return e.modifiers == entry.modifiers && e.virtualKey == entry.virtualKey;
            }))
            continue;
        entries.push_back(entry);
    }
    return entries;
}

std::string FormatHotKeys(const std::vector<HotKeyEntry>& entries) {
    std::string text;
    for (const HotKeyEntry& e : entries)
        text += "hotkey " + std::to_string(e.modifiers) + " " + std::to_string(e.virtualKey) + " " +
                std::to_string(e.window) + " " + std::to_string(e.process) + " " + std::to_string(e.thread) + " " +
                std::to_string(static_cast<std::uint32_t>(e.id)) + "\n";
    return text;
}

bool FireHotKey(UINT modifiers, UINT virtualKey) {
    if (virtualKey == 0) return false;
    modifiers &= kModifierMask;
    std::optional<HotKeyEntry> found;
    UpdateHotKeys([&](std::vector<HotKeyEntry>& entries) {
        for (const HotKeyEntry& e : entries)
            if (e.modifiers == modifiers && e.virtualKey == virtualKey) found = e;
        return false;
    });
    if (!found) return false;
    const LPARAM lParam = MAKELPARAM(static_cast<WORD>(modifiers), static_cast<WORD>(virtualKey));
    const WPARAM id = static_cast<WPARAM>(static_cast<std::uint32_t>(found->id));
    if (found->window) PostMessage(HWND{found->window}, WM_HOTKEY, id, lParam);
    else if (found->process == getpid()) PostThreadMessage(found->thread, WM_HOTKEY, id, lParam);
    return true;
}

void DropHotKeysOfWindow(std::uint32_t window) {
    {
        std::lock_guard guard(RegisteredLock());
        if (!WindowsWithHotKeys().erase(window)) return;
    }
    UpdateHotKeys([&](std::vector<HotKeyEntry>& entries) {
        const pid_t self = getpid();
        return std::erase_if(entries, [&](const HotKeyEntry& e) { return e.window == window && e.process == self; }) > 0;
    });
}

}  // namespace ui_detail

using namespace ui_detail;

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
    if (window && !IsWindowOfThisProcess(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (virtualKey > 0xFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HotKeyEntry entry{modifiers & kModifierMask, virtualKey, static_cast<std::uint32_t>(window.Value()),
                            getpid(), GetCurrentThreadId(), id};
    bool taken = false;
    const bool ok = UpdateHotKeys([&](std::vector<HotKeyEntry>& entries) {
        taken = std::any_of(entries.begin(), entries.end(), [&](const HotKeyEntry& e) {
            return e.modifiers == entry.modifiers && e.virtualKey == entry.virtualKey;
        });
        if (taken) return false;
        entries.push_back(entry);
        return true;
    });
    if (!ok || taken) {
        SetLastError(ok ? ERROR_HOTKEY_ALREADY_REGISTERED : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (window) {
        std::lock_guard guard(RegisteredLock());
        WindowsWithHotKeys().insert(entry.window);
    }
    if (DisplayLink* link = CurrentDisplayLink()) link->HotKeysChanged();
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
    bool removed = false;
    UpdateHotKeys([&](std::vector<HotKeyEntry>& entries) {
        const pid_t self = getpid();
        const std::uint32_t handle = static_cast<std::uint32_t>(window.Value());
        removed = std::erase_if(entries, [&](const HotKeyEntry& e) {
                      return e.window == handle && e.process == self && e.id == id &&
                             (handle != 0 || e.thread == GetCurrentThreadId());
                  }) > 0;
        return removed;
    });
    if (!removed) SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    if (DisplayLink* link = CurrentDisplayLink(); link && removed) link->HotKeysChanged();
    return removed ? TRUE : FALSE;
}

std::vector<RegisteredHotKey> HotKeysOfThisProcess() {
    std::vector<RegisteredHotKey> keys;
    UpdateHotKeys([&](std::vector<HotKeyEntry>& entries) {
        for (const HotKeyEntry& e : entries)
            if (e.process == getpid()) keys.push_back({e.modifiers, e.virtualKey});
        return false;
    });
    return keys;
}

}  // namespace pennaro
