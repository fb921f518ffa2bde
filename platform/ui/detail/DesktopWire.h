#pragma once
// What one process asks of another about its top-level windows, over the
// owner's socket in the desktop folder (DesktopChannel.h). A request or a
// reply is one frame: a 32-bit little-endian length, then the fields in
// order, numbers little-endian, texts as a 32-bit length and UTF-16 units.
// Both sides read the other's frames as outside input: a frame that is cut
// short, too long, of an unknown kind or with bytes left over is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

inline constexpr std::uint32_t kMaxDesktopFrame = 16u << 20;

enum class DesktopRequestKind : std::uint8_t {
    Describe = 1,    // the window's class, title, styles, user data
    Send = 2,        // a message with plain parameters (and WM_COPYDATA's bytes)
    Post = 3,
    Show = 4,        // ShowWindow(argument)
    Foreground = 5,  // SetForegroundWindow
    BringToTop = 6,
    GetProp = 7,     // the property named by `text`
    Input = 8,       // a key (wParam) pressed or released (lParam 1), its character in dataTag
    ThreadInput = 9,  // the focus window and the caret of thread wParam (the owner's id)
    SetFocus = 10,    // SetFocus(window, 0 for none) on behalf of thread wParam attached to it
};

struct DesktopRequest {
    DesktopRequestKind kind = DesktopRequestKind::Describe;
    std::uint32_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint32_t flags = 0;    // SendMessageTimeout's flags
    std::uint32_t timeout = 0;  // milliseconds; INFINITE: none
    std::uint64_t dataTag = 0;  // WM_COPYDATA's dwData
    std::string data;           // WM_COPYDATA's bytes
    std::u16string text;        // a property's name
};

struct DesktopReply {
    bool done = false;  // FALSE answered (with `error`) when not
    std::int64_t result = 0;
    std::uint32_t error = 0;
    // Describe:
    std::uint32_t thread = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int64_t userData = 0;
    bool visible = false;
    std::u16string className;
    std::u16string title;
    std::uint32_t parent = 0;   // the parent of a child, the owner of another (owner's numbers)
    std::int32_t originX = 0;   // where the client area starts on the screen
    std::int32_t originY = 0;
    // ThreadInput (the focus window in `result`):
    bool hasCaret = false;
    std::int32_t caretX = 0;
    std::int32_t caretY = 0;
};

// Each answers the frame's body without its length prefix.
std::string EncodeDesktopRequest(const DesktopRequest& request);
std::string EncodeDesktopReply(const DesktopReply& reply);
std::optional<DesktopRequest> DecodeDesktopRequest(std::string_view body);
std::optional<DesktopReply> DecodeDesktopReply(std::string_view body);

// Messages carried to a window of another process: those whose parameters
// are plain values. Refused, because a parameter is (or may be) a pointer
// the other process cannot read: WM_CREATE, WM_NCCREATE, WM_SETTEXT,
// WM_GETTEXT, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING/CHANGED, WM_NCCALCSIZE,
// WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM,
// WM_HELP, WM_STYLECHANGING/CHANGED, WM_TIMER (a timer procedure), the edit,
// list box and combo box messages (EM_, LB_, CB_), every other message below
// WM_USER not carried below, WM_MDIGETACTIVE with a non-null lParam, and
// WM_USER messages of the layer's controls whose messages take structures
// (list and tree views, tabs, headers, tool tips, tool and status bars).
// Carried: WM_NULL, WM_CLOSE, WM_QUIT, WM_COMMAND, WM_SYSCOMMAND, WM_ACTIVATE,
// WM_SHOWWINDOW, WM_ENABLE, WM_SETREDRAW, WM_GETTEXTLENGTH, WM_CANCELMODE,
// the keyboard and mouse messages, WM_IME_CHAR and the composition
// start/end/notify messages, WM_HOTKEY, WM_CUT/COPY/PASTE/CLEAR/UNDO,
// WM_DESTROYCLIPBOARD, WM_DRAWCLIPBOARD, WM_CHANGECBCHAIN, WM_MDIGETACTIVE
// (lParam null), WM_COPYDATA (its data copied; sent only), and WM_USER and
// up (application and registered messages).
bool CarriesPlainValues(UINT message, LPARAM lParam);
// WM_USER messages of the named class take structures.
bool ClassTakesStructures(std::u16string_view className);

}  // namespace pennaro::ui_detail
