#pragma once
// Codes the mail model derives from header fields. The numbers are stored in
// 32-bit fields and compared across the single-part and multipart views, so
// they are fixed; 0 always means "none found".
#include <cstdint>

namespace pennaro {

enum class MailContentType : std::int32_t {
    None = 0,
    TextPlain = 1,
    TextHtml = 2,
    Application = 3,
    MultipartMixed = 4,  // set by the single-part view's own analysis only
    OtherType = 6,
};

enum class MailCharset : std::int32_t {
    None = 0,
    Iso2022Jp = 1,
    Iso8859_1 = 2,
    UsAscii = 3,
    ShiftJis = 4,
};

enum class MailTransferEncoding : std::int32_t {
    None = 0,
    SevenBit = 1,
    Base64 = 2,
    QuotedPrintable = 3,
};

}  // namespace pennaro
