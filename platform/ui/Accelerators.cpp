#include "platform/ui/Accelerators.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/MenuState.h"

namespace pennaro {
namespace {

struct Tables {
    std::mutex lock;
    std::map<std::uint64_t, std::vector<ACCEL>> byHandle;
    std::uint64_t next = 0x00060000;
};

Tables& TheTables() {
    static auto* tables = new Tables;
    return *tables;
}

bool Down(UINT virtualKey) { return GetKeyState(static_cast<int>(virtualKey)) < 0; }

bool Matches(const ACCEL& entry, const MSG& msg) {
    const bool press = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (msg.wParam != entry.key) return false;
    const bool alt = Down(VK_MENU) || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
    if (entry.fVirt & FVIRTKEY) {
        return press && Down(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) &&
               Down(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) && alt == ((entry.fVirt & FALT) != 0);
    }
    return character && alt == ((entry.fVirt & FALT) != 0);
}

void Fire(HWND window, WORD command) {
    HMENU popup;
    int barPosition = 0;
    UINT state = 0;
    if (ui_detail::FindCommandInMenuBar(window, command, popup, barPosition, state)) {
        if (IsIconic(window)) return;  // its menu is not there to use
        SendMessage(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
        if (popup)
            SendMessage(window, WM_INITMENUPOPUP, static_cast<WPARAM>(popup.Value()),
                        static_cast<LPARAM>(barPosition & 0xFFFF));
        // The handlers may have changed the item: its state now decides.
        if (!ui_detail::FindCommandInMenuBar(window, command, popup, barPosition, state) ||
            (state & (MF_GRAYED | MF_DISABLED)))
            return;
    }
    SendMessage(window, WM_COMMAND, (WPARAM{1} << 16) | command, 0);
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    const HACCEL handle{tables.next};
    tables.next += 4;
    tables.byHandle.emplace(handle.Value(), std::vector<ACCEL>(entries, entries + count));
    return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    if (tables.byHandle.erase(table.Value()) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
    Tables& tables = TheTables();
    std::lock_guard guard(tables.lock);
    auto it = tables.byHandle.find(table.Value());
    if (it == tables.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const auto& all = it->second;
    if (!entries) return static_cast<int>(all.size());
    const int copied = std::min(count, static_cast<int>(all.size()));
    for (int i = 0; i < copied; ++i) entries[i] = all[static_cast<std::size_t>(i)];
    return std::max(copied, 0);
}

int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg) {
    if (!msg || !window) return 0;
    WORD command = 0;
    bool found = false;
    {
        Tables& tables = TheTables();
        std::lock_guard guard(tables.lock);
        auto it = tables.byHandle.find(table.Value());
        if (it == tables.byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        for (const ACCEL& entry : it->second) {
            if (Matches(entry, *msg)) {
                command = entry.cmd;
                found = true;
                break;
            }
        }
    }
    if (!found) return 0;
    Fire(window, command);
    return 1;
}

}  // namespace pennaro
