#pragma once
// The notification area: programs add, change and remove their icons there;
// the session keeps them for the tests to read and click.
//
// A tip is cut by the size of the record the caller passes: 63 characters
// with the 88-byte record, 127 with the 488-byte one (sizes between take
// 63); a smaller record is refused.
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr DWORD NIM_ADD = 0x0000;
inline constexpr DWORD NIM_MODIFY = 0x0001;
inline constexpr DWORD NIM_DELETE = 0x0002;
inline constexpr UINT NIF_MESSAGE = 0x0001;
inline constexpr UINT NIF_ICON = 0x0002;
inline constexpr UINT NIF_TIP = 0x0004;
inline constexpr DWORD kNotifyIconRecordSmall = 88;
inline constexpr DWORD kNotifyIconRecordLarge = 488;

struct NOTIFYICONDATA {
    DWORD cbSize = kNotifyIconRecordLarge;
    HWND hWnd;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon;
    char16_t szTip[128] = {};
};

// FALSE when adding an icon that is there (same window and id), changing
// or deleting one that is not, or for a record too small or a bad window.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

// What the notification area shows, in the order the icons came.
struct NotifyIconRecord {
    HWND window;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon;
    std::u16string tip;
};
std::vector<NotifyIconRecord> NotifyIcons();

// A click on an icon: posts its callback message to its window (wParam
// the id, lParam WM_LBUTTONDOWN or WM_RBUTTONDOWN). FALSE when there is no
// such icon or it has no callback.
BOOL ClickNotifyIcon(HWND window, UINT id, bool right);

}  // namespace pennaro
