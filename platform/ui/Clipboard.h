#pragma once
// The clipboard of the session, shared by the suite's processes: data
// blocks by format, owned by the clipboard once set. The text formats
// (CF_UNICODETEXT, CF_TEXT and CF_OEMTEXT in code page 932, and CF_LOCALE)
// are made from whichever was set, up to its first NUL. CF_HDROP carries
// a file list as a DROPFILES block with UTF-16 paths.
//
// One thread of one process at a time has it open (OpenClipboard); setting
// and emptying need it open, reading does not. What the opener sets reaches
// the other processes when it closes the clipboard; a process that ends
// while it has the clipboard open lets go of it, and what it set is lost.
// A block GetClipboardData gives stays valid until the clipboard changes.
#include <string>

#include "platform/com/GlobalMemory.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;
inline constexpr UINT CF_LOCALE = 16;

// The head of a CF_HDROP block: the paths follow at pFiles, each ended by a
// NUL, the list by another.
struct DROPFILES {
    DWORD pFiles = sizeof(DROPFILES);
    POINT pt;
    BOOL fNC = FALSE;
    BOOL fWide = TRUE;
};
inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block and makes the opener's window the owner; the previous
// owner hears WM_DESTROYCLIPBOARD.
BOOL EmptyClipboard();
// The clipboard takes the block over (it frees it when emptied or when the
// format is set again); answers the block, null on failure. Null data
// (rendering on request) is refused with ERROR_INVALID_PARAMETER.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The clipboard's own block (never to be freed by the caller); null when
// the format is not there.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after `format` (0: the first), 0 after the last.
UINT EnumClipboardFormats(UINT format);
// Values from 0xC000 up; the same name (without regard to case) answers the
// same value.
UINT RegisterClipboardFormat(const char16_t* name);
// The name of a registered format, cut to `bufferChars` - 1 characters;
// answers the characters copied, 0 for a standard or unknown format.
int GetClipboardFormatName(UINT format, char16_t* buffer, int bufferChars);
DWORD GetClipboardSequenceNumber();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// The viewer chain. The viewers pass WM_DRAWCLIPBOARD (sent to the head
// after each change) and WM_CHANGECBCHAIN on to the next viewer they keep
// themselves. SetClipboardViewer makes the window the head, sends it
// WM_DRAWCLIPBOARD and answers the previous head (its next); a viewer
// whose window has gone is passed over. ChangeClipboardChain takes
// `remove` out and sends the head WM_CHANGECBCHAIN(remove, next).
HWND SetClipboardViewer(HWND viewer);
HWND GetClipboardViewer();
BOOL ChangeClipboardChain(HWND remove, HWND next);

// Conveniences over the calls above (open, read or replace, close): the
// clipboard's text as UTF-16 (empty when none) and setting text as
// CF_UNICODETEXT.
std::u16string ReadClipboardText(HWND owner);
bool WriteClipboardText(HWND owner, std::u16string_view text);

}  // namespace pennaro
