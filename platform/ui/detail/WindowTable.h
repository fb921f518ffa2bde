#pragma once
// The process's table of window classes and windows. Handles are looked up
// here, never taken as pointers. Every member is used under TableLock();
// window procedures are never called with it held.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sync/Handle.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/detail/RegionArea.h"

namespace pennaro::ui_detail {

std::mutex& TableLock();

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure;
    HINSTANCE instance;
    HICON icon;
    HICON smallIcon;
    HCURSOR cursor;
    HBRUSH background;
    std::u16string menuName;
    int windowExtra = 0;
    std::vector<unsigned char> extra;  // the class's own extra bytes
    int windows = 0;                   // windows of the class that exist
};

struct Window {
    HWND handle;
    std::uint64_t made = 0;  // the order windows were made in, whatever their handles
    DWORD thread = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure;
    HINSTANCE instance;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent;  // the desktop for top-level windows
    HWND owner;
    std::vector<HWND> children;  // z order: the topmost first
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    std::u16string text;
    RECT rect;  // in the parent's client coordinates (screen for top-level)
    // Placement: the rectangle when neither minimised nor maximised, the
    // minimised and maximised positions set by SetWindowPlacement ((-1, -1):
    // none), and whether restoring a minimised window maximises it.
    RECT normalRect;
    RECT announcedClient;  // the client area WM_SIZE last told of
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    bool restoreToMaximized = false;
    // The window, or a window it owns, that was activated last.
    HWND lastActivePopup;
    bool redrawOff = false;  // WM_SETREDRAW FALSE: its painting is held back
    // A top-level window's menu bar, its copy of the system menu, and the
    // bar as last drawn.
    HMENU menuBar;
    HMENU systemMenu;
    std::u16string drawnMenuBar;
    // SetWindowRgn: where it is hit (window coordinates); none: everywhere.
    std::optional<RegionArea> region;
    std::map<std::u16string, HANDLE> props;
    bool destroying = false;
    // Painting: the bounding rectangle of the invalid areas (client
    // coordinates) and whether the background is to be erased first.
    bool invalid = false;
    RECT invalidRect;
    bool eraseBackground = false;
};

// Handle numbering. Values fit in 32 bits. Handles made by this process are
// below kSessionHandleBase and are never reused; the range from
// kSessionHandleBase up is kept for top-level windows shared by the suite's
// processes.
inline constexpr std::uint32_t kDesktopHandle = 0x00010010;
inline constexpr std::uint32_t kFirstLocalHandle = 0x00010020;
inline constexpr std::uint32_t kSessionHandleBase = 0x40000000;

// Null when the handle names no window.
Window* FindWindowEntry(HWND window);
// As FindWindowEntry, setting ERROR_INVALID_WINDOW_HANDLE when null.
Window* FindWindowOrFail(HWND window);
Window& Desktop();
// Gives it its handle: `sessionHandle` when not 0 (a top-level window
// published in the session's table), else the next local one.
Window& AddWindow(std::unique_ptr<Window> window, std::uint32_t sessionHandle = 0);
void RemoveWindow(HWND window);

// Case-insensitive lookup of a registered class.
std::shared_ptr<WindowClass> FindClass(const std::u16string& name);

// Text compared without regard to case (ASCII letters and their
// full-width forms).
std::u16string FoldCase(std::u16string_view text);

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// Extra bytes: `size` (4 or 8) bytes at `index`; false with
// ERROR_INVALID_INDEX when they do not fit.
bool ReadExtraBytes(const std::vector<unsigned char>& bytes, int index, std::size_t size,
                    std::uint64_t& out);
bool WriteExtraBytes(std::vector<unsigned char>& bytes, int index, std::size_t size,
                     std::uint64_t value, std::uint64_t& previous);

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// Under TableLock(): the window and all its parents have WS_VISIBLE.
bool VisibleUnderLock(const Window& window);
// The plain non-client frame the styles give: a border (4 pixels with
// WS_THICKFRAME, else 1 with WS_BORDER or WS_DLGFRAME, 2 more with
// WS_EX_CLIENTEDGE), a 20-pixel caption with WS_CAPTION, 16-pixel scroll
// bars. Answers the widths of the frame on each side.
inline constexpr LONG kThickFrame = 4;
inline constexpr LONG kThinBorder = 1;
inline constexpr LONG kClientEdge = 2;
inline constexpr LONG kCaptionHeight = 20;
inline constexpr LONG kScrollBarSize = 16;
RECT FrameInsets(DWORD style, DWORD exStyle);
// The frame of a window, with the band of a top-level window's menu bar.
RECT WindowFrameInsets(const Window& window);
// Under TableLock(): the client rectangle in client coordinates.
RECT ClientRectUnderLock(const Window& window);

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// Under TableLock(): the windows of a thread, in the order they were made.
std::vector<Window*> WindowsOfThread(DWORD thread);
// Under TableLock(): every window but the desktop, in the order made.
std::vector<Window*> AllWindows();

}  // namespace pennaro::ui_detail

namespace pennaro::ui_detail {

// Under TableLock(): the screen's size and its work area.
POINT ScreenSizeUnderLock();
RECT WorkAreaUnderLock();

// Under TableLock(): the painting of the window is held back (redraw off
// for it or a parent, or it is inside the window LockWindowUpdate locked).
bool PaintHeldBackUnderLock(const Window& window);

// Under TableLock(): the window's rectangle and its client area's origin,
// in screen coordinates.
RECT ScreenRectUnderLock(const Window& window);
// Under TableLock(): the screen point is inside the window's rectangle and
// its region.
bool HitsWindowUnderLock(const Window& window, POINT screenPoint);
POINT ClientOriginUnderLock(const Window& window);

// Without TableLock(): a window hidden or disabled loses the focus and the
// capture it or its descendants held.
void ForgetHiddenOrDisabled(HWND window);

}  // namespace pennaro::ui_detail
