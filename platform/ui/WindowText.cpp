#include <algorithm>
#include <optional>
#include <string>

#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopChannel.h"

namespace pennaro {

BOOL SetWindowText(HWND window, const char16_t* text) {
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

namespace {

// Another process's window shows its title as its owner keeps it (no
// message reaches its procedure, whose answer would be a pointer).
std::optional<std::u16string> OtherProcessTitle(HWND window) {
    using namespace ui_detail;
    if (IsWindowOfThisProcess(window)) return std::nullopt;
    const auto other = DescribeOtherProcessWindow(window);
    if (!other) return std::nullopt;
    return other->title;
}

}  // namespace

int GetWindowTextLength(HWND window) {
    if (auto title = OtherProcessTitle(window)) return static_cast<int>(title->size());
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

std::u16string GetWindowString(HWND window) {
    if (auto title = OtherProcessTitle(window)) return *title;
    std::u16string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, u'\0');
    const auto copied = SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

int GetWindowText(HWND window, char16_t* buffer, int bufferChars) {
    if (!buffer || bufferChars <= 0) return 0;
    if (auto title = OtherProcessTitle(window)) {
        const std::size_t copied = std::min(title->size(), static_cast<std::size_t>(bufferChars) - 1);
        title->copy(buffer, copied);
        buffer[copied] = u'\0';
        return static_cast<int>(copied);
    }
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(bufferChars),
                                        reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetWindowTextA(HWND window, const char* text) {
    const std::u16string wide = ConvertCp932ToWideString(text);
    return SetWindowText(window, wide.c_str());
}

int GetWindowTextLengthA(HWND window) {
    const std::u16string wide = GetWindowString(window);
    return static_cast<int>(ConvertWideToCp932String(wide.c_str()).size());
}

int GetWindowTextA(HWND window, char* buffer, int bufferBytes) {
    if (!buffer || bufferBytes <= 0) return 0;
    const std::u16string wide = GetWindowString(window);
    const std::string narrow = ConvertWideToCp932String(wide.c_str());
    // Cut to fit, never between the two bytes of one character.
    std::size_t length = 0;
    const std::size_t room = static_cast<std::size_t>(bufferBytes) - 1;
    while (length < narrow.size()) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(narrow[length])) && length + 1 < narrow.size() ? 2 : 1;
        if (length + step > room) break;
        length += step;
    }
    narrow.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace pennaro
