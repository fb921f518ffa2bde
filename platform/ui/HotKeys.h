#pragma once
// Hot keys of the session: a key combination is claimed by one window (or
// thread) of one process at a time, whatever process asks. Pressing it, as
// typed input or through the test driver, posts WM_HOTKEY (wParam: the id,
// lParam: MAKELPARAM(modifiers, virtual key)) to the window that claimed it,
// in whatever process it is. A registration goes with its window or its
// process.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;
inline constexpr UINT MOD_NOREPEAT = 0x4000;  // accepted; keys do not repeat here

inline constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
inline constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;

// FALSE with ERROR_HOTKEY_ALREADY_REGISTERED when the combination is
// claimed (by any process), ERROR_INVALID_WINDOW_HANDLE when `window` is not
// one of this process's windows (null: the calling thread's queue gets the
// message). Virtual key 0 without modifiers registers but never fires.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// FALSE with ERROR_HOTKEY_NOT_REGISTERED when the window has no such id.
BOOL UnregisterHotKey(HWND window, int id);

}  // namespace pennaro
