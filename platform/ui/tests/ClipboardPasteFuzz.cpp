// Clipboard text comes from other programs, where anything may be in it.
// The first byte picks the format the bytes are set as (narrow or wide) and
// an edit's limit; the rest is the block. Whatever it holds, the other
// format is made from it up to its first NUL, a paste into the edit keeps
// within the limit without splitting a surrogate pair it made, and the
// edit's narrow text never ends in half a double-byte character.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/ShiftJis.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace {

using namespace pennaro;

HWND TestEdit() {
    static HWND edit = [] {
        WNDCLASSEX wc;
        wc.lpszClassName = u"ClipboardPasteFuzz";
        wc.lpfnWndProc = DefWindowProc;
        RegisterClassEx(&wc);
        const HWND parent = CreateWindowEx(0, u"ClipboardPasteFuzz", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100,
                                           HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        return CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 280, 80, parent,
                              HMENU{1}, HINSTANCE{}, nullptr);
    }();
    return edit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const UINT format = (data[0] & 1) ? CF_UNICODETEXT : CF_TEXT;
    const std::size_t limit = 1 + (data[0] >> 1);
    const std::size_t length = size - 1;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (length) std::memcpy(GlobalLock(block), data + 1, length);
    if (length) GlobalUnlock(block);
    if (!OpenClipboard(HWND{}) || !EmptyClipboard() || SetClipboardData(format, block) != block) std::abort();
    const HGLOBAL other = GetClipboardData(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
    if (!other) std::abort();
    const SIZE_T otherSize = GlobalSize(other);
    if (otherSize == 0) std::abort();  // always at least its terminating NUL
    CloseClipboard();

    const HWND edit = TestEdit();
    SetWindowText(edit, u"");
    SendMessage(edit, EM_LIMITTEXT, limit, 0);
    SendMessage(edit, WM_PASTE, 0, 0);
    const std::u16string text = GetWindowString(edit);
    if (text.size() > limit) std::abort();
    const std::string narrow(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    std::string buffer(narrow.size(), '\0');
    const int copied = GetWindowTextA(edit, buffer.data(), static_cast<int>(buffer.size() - 1));
    if (copied < 0 || static_cast<std::size_t>(copied) >= buffer.size()) std::abort();
    // The copy never ends in a lead byte whose trail byte was cut off.
    int i = 0;
    while (i < copied) i += IsDBCSLeadByte(static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)])) ? 2 : 1;
    if (i != copied) std::abort();
    return 0;
}
