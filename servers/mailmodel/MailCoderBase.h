#pragma once
// Base of the mail coders: the decoding of encoded words (RFC 2047) in
// header values, which mail rules use to see Japanese header text as
// Shift_JIS.
#include <string>
#include <string_view>

namespace pennaro {

class MailCoderBase {
public:
    virtual ~MailCoderBase() = default;

    // Decodes a header value as FindHeaderValues returns it (folded lines
    // included) into one line; Japanese words become Shift_JIS, words of
    // other charsets keep their decoded bytes. Always true.
    bool DecodeHeaderWords(std::string_view value, std::string& out);
};

}  // namespace pennaro
