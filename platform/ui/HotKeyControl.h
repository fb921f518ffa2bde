#pragma once
// The hot-key control ("msctls_hotkey32"): takes a key combination as it is
// typed. Pressing modifiers shows them; the first other key completes the
// combination and the parent hears EN_CHANGE (WM_COMMAND). A combination
// the rules forbid (HKM_SETRULES) takes the rules' modifiers instead;
// Backspace or Delete alone clears it. Tab, Enter and Esc alone are left to
// the dialog.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT HKM_SETHOTKEY = WM_USER + 1;  // wParam: MAKEWORD(virtual key, HOTKEYF_ flags)
inline constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
inline constexpr UINT HKM_SETRULES = WM_USER + 3;   // wParam: HKCOMB_ forbidden; lParam: MAKELPARAM(flags, 0)
inline constexpr BYTE HOTKEYF_SHIFT = 0x01;
inline constexpr BYTE HOTKEYF_CONTROL = 0x02;
inline constexpr BYTE HOTKEYF_ALT = 0x04;
inline constexpr BYTE HOTKEYF_EXT = 0x08;
inline constexpr WPARAM HKCOMB_NONE = 0x0001;
inline constexpr WPARAM HKCOMB_S = 0x0002;
inline constexpr WPARAM HKCOMB_C = 0x0004;
inline constexpr WPARAM HKCOMB_A = 0x0008;
inline constexpr WPARAM HKCOMB_SC = 0x0010;
inline constexpr WPARAM HKCOMB_SA = 0x0020;
inline constexpr WPARAM HKCOMB_CA = 0x0040;
inline constexpr WPARAM HKCOMB_SCA = 0x0080;

}  // namespace pennaro
