#pragma once
// Multiple-document windows: an MDI client ("MDIClient") fills a frame and
// holds document windows (MDI children) made through WM_MDICREATE. One
// child is active at a time: WM_MDIACTIVATE goes to the one losing and to
// the one gaining activation (wParam the one deactivated, lParam the one
// activated). A maximised child fills the client, and the next one
// activated is maximised in its place. The client keeps the frame's window
// menu listing the children ("&1 title"...; commands from the client's
// first child id on, the active one checked).
//
// The frame's procedure passes what it does not handle to DefFrameProc, a
// child's to DefMDIChildProc.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr const char16_t* kMdiClientClassName = u"MDIClient";

inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_MDIRESTORE = 0x0223;
inline constexpr UINT WM_MDINEXT = 0x0224;
inline constexpr UINT WM_MDIMAXIMIZE = 0x0225;
inline constexpr UINT WM_MDITILE = 0x0226;
inline constexpr UINT WM_MDICASCADE = 0x0227;
inline constexpr UINT WM_MDIICONARRANGE = 0x0228;
// WM_MDIGETACTIVE (0x0229) is in SessionDesktop.h; lParam: a BOOL* told whether it is maximised.
inline constexpr UINT WM_MDISETMENU = 0x0230;
inline constexpr UINT WM_MDIREFRESHMENU = 0x0234;

inline constexpr WPARAM MDITILE_VERTICAL = 0x0000;
inline constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
inline constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;

// The client's creation parameter (CREATESTRUCT's lpCreateParams).
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;      // the menu the children are listed in (may be null)
    UINT idFirstChild = 0;  // the command and control id of the first child
};

// WM_MDICREATE's lParam; it answers the new child. The child's
// CREATESTRUCT carries this structure in lpCreateParams.
struct MDICREATESTRUCT {
    const char16_t* szClass = nullptr;
    const char16_t* szTitle = nullptr;
    HINSTANCE hOwner;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    DWORD style = 0;
    LPARAM lParam = 0;
};

// The offset of each cascaded child from the one before.
inline constexpr int kMdiCascadeStep = 24;

// What a frame does not handle: its client follows its size, a command of
// the window list activates that child, the focus goes to the client.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// What a child does not handle: closing destroys it through the client,
// the system commands maximise, restore and cycle through the client, a
// click activates it, a new title refreshes the window list.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 activates the next; TRUE when
// the message was such a key.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg);

namespace ui_detail {
LRESULT MdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui_detail

}  // namespace pennaro
