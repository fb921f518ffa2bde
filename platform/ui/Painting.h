#pragma once
// Invalid areas and WM_PAINT. Invalid areas accumulate per window as their
// bounding rectangle (client coordinates). A visible window with an invalid
// area makes WM_PAINT for its thread's queue, after sent, posted and input
// messages and before timers; the message stays until the area is
// validated (BeginPaint, ValidateRect, DefWindowProc's WM_PAINT).
#include "platform/ui/WindowTypes.h"

namespace pennaro {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND was not handled
    RECT rcPaint;
};

// Null `rect`: the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Null `rect`: the whole area. Validating a part that does not cover the
// invalid bounding rectangle leaves it.
BOOL ValidateRect(HWND window, const RECT* rect);
// TRUE when there is an invalid area (in *rect when not null).
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an invalid area and its
// painting is not held back.
BOOL UpdateWindow(HWND window);

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
// The flags above; `region` must be null (regions come with drawing).
BOOL RedrawWindow(HWND window, const RECT* rect, const void* region, UINT flags);

// Holds back the painting of the window and its descendants (one window at
// a time in the process: FALSE while another is locked); invalid areas
// still accumulate. LockWindowUpdate(null) unlocks it and invalidates it
// and its descendants whole, so each paints once. WM_SETREDRAW FALSE (in
// DefWindowProc) holds back a window's painting in the same way until
// WM_SETREDRAW TRUE; what was invalidated meanwhile then paints once.
BOOL LockWindowUpdate(HWND window);

// Sends WM_ERASEBKGND when erasing is due, fills *paint with the update
// rectangle and validates it, and gives a context of the window
// (DeviceContexts.h), clipped to that rectangle and starting the window's
// display list afresh, that EndPaint releases.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

}  // namespace pennaro
