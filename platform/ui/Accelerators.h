#pragma once
// Accelerator tables: key combinations that become commands. A table's
// handle names it until DestroyAcceleratorTable.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HACCEL = OpaqueHandle<struct AcceleratorTag>;

inline constexpr BYTE FVIRTKEY = 0x01;  // `key` is a virtual key, else a character
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSCHAR = 0x0106;

// Null with ERROR_INVALID_PARAMETER for no entries.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries (null `entries`: answers how many there are).
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);

// For a key press (WM_KEYDOWN, WM_SYSKEYDOWN) matching a virtual-key entry
// with exactly its shift, control and alt state (GetKeyState), or a
// character (WM_CHAR, WM_SYSCHAR) matching a character entry: when the
// command is in the window's menu bar, sends WM_INITMENU and
// WM_INITMENUPOPUP (the bar's popup holding it, its position) so the
// window can bring the item up to date; then, unless the item is grayed or
// disabled, sends WM_COMMAND (low word: the command, high word: 1). Answers
// nonzero when the message was an accelerator of the table (the caller
// then does not dispatch it), whether or not WM_COMMAND was sent.
int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg);

}  // namespace pennaro
