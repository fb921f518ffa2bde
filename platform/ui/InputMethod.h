#pragma once
// The input method. There is no input method editor here: the programs'
// requests to open and close it are recorded per window for the tests to
// read, and the test driver commits compositions as one would
// (UiDriver::CommitComposition): WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION
// with GCS_RESULTSTR (the text read back through ImmGetCompositionString
// until the next composition), WM_IME_ENDCOMPOSITION, then one WM_IME_CHAR
// per UTF-16 unit, all posted to the focus window. DefWindowProc turns a
// WM_IME_CHAR into WM_CHAR.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HIMC = OpaqueHandle<struct InputContextTag>;

inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;
inline constexpr LONG IMM_ERROR_NODATA = -1;
inline constexpr LONG IMM_ERROR_GENERAL = -2;

// A window's input context (null for no window); released by
// ImmReleaseContext.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
// GCS_RESULTSTR or GCS_COMPSTR: with `bytes` 0 the size in bytes, else the
// bytes copied (UTF-16 for the first, code page 932 for the A form; no
// terminating zero). IMM_ERROR_GENERAL for another index or a bad context.
LONG ImmGetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes);
LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD bytes);

// The older calls, by request block: a global memory block whose first two
// 32-bit fields (of the 32 the block holds) are the function and its value.
// IME_SETOPEN opens (value 1) or closes (0) the window's input method and
// answers whether it was open; IME_GETOPEN answers whether it is. Other
// functions, a null window or a block that does not lock answer 0.
inline constexpr UINT IME_GETOPEN = 0x05;
inline constexpr UINT IME_SETOPEN = 0x04;
LRESULT SendIMEMessageExA(HWND window, LPARAM requestBlock);
// Enables (TRUE) or disables the input method for the window (null: every
// window of the process); answers whether it was enabled.
BOOL WINNLSEnableIME(HWND window, BOOL enable);

enum class InputMethodCall { SetOpenStatus, SendIMEMessage, EnableIME };
struct InputMethodRequest {
    InputMethodCall call = InputMethodCall::SetOpenStatus;
    HWND window;      // null for WINNLSEnableIME over the whole process
    bool on = false;  // open (or enable) asked, else close (or disable)
};
// Every open, close, enable and disable request, in order.
std::vector<InputMethodRequest> InputMethodRequests();
void ClearInputMethodRequests();
// Whether the window's input method is open now (closed until opened).
bool InputMethodOpen(HWND window);

}  // namespace pennaro

namespace pennaro::ui_detail {

// Makes `text` the window's result string and posts the composition's
// messages (see above). False when there is no such window.
bool CommitComposition(HWND window, std::u16string_view text);

}  // namespace pennaro::ui_detail
