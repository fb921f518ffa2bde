#pragma once
// The clipboard: data blocks by format, owned by the clipboard once set.
// CF_TEXT (code page 932) and CF_UNICODETEXT are each made from the other
// when only one was set, up to the first NUL. The store belongs to the
// process.
//
// One thread at a time has it open (OpenClipboard); setting and emptying
// need it open, reading does not.
#include <string>

#include "platform/com/GlobalMemory.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block and makes the opener's window the owner.
BOOL EmptyClipboard();
// The clipboard takes the block over (it frees it when emptied or when the
// format is set again); answers the block, null on failure.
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

// Conveniences over the calls above (open, read or replace, close): the
// clipboard's text as UTF-16 (empty when none) and setting text as
// CF_UNICODETEXT.
std::u16string ReadClipboardText(HWND owner);
bool WriteClipboardText(HWND owner, std::u16string_view text);

}  // namespace pennaro
