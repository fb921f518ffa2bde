#include "servers/mailfile/ClipboardMail.h"

#include <string_view>

#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"
#include "servers/mailfile/MailTranslationRun.h"

namespace pennaro {

namespace {

constexpr int kFormatNameChars = 1024;

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The block's bytes (its whole global size).
std::string BlockBytes(HGLOBAL block) {
    const void* data = GlobalLock(block);
    if (data == nullptr) return {};
    std::string bytes(static_cast<const char*>(data), GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

}  // namespace

std::unique_ptr<EMail2> ReadClipboardMail(HWND owner, const std::string& formatName) {
    if (formatName.empty()) return nullptr;
    const std::u16string wanted = ConvertNarrowToWideAnsi(formatName);
    if (!OpenClipboard(owner)) return nullptr;
    std::unique_ptr<EMail2> mail;
    for (UINT format = EnumClipboardFormats(0); format != 0 && !mail;
         format = EnumClipboardFormats(format)) {
        char16_t name[kFormatNameChars] = {};
        const int length = GetClipboardFormatName(format, name, kFormatNameChars);
        if (length <= 0 || !SameIgnoringAsciiCase(std::u16string_view(name, length), wanted))
            continue;
        const HGLOBAL block = GetClipboardData(format);
        if (block == nullptr) continue;
        mail = ParseMailText(BlockBytes(block));
    }
    CloseClipboard();
    return mail;
}

}  // namespace pennaro
