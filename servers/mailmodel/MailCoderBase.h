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
    // included) into one line of narrow (code page 932) text. Blanks between
    // encoded words are dropped and adjacent words of one charset decoded
    // together; Japanese words become Shift_JIS, words of another charset
    // the platform knows are converted (best fit), words of an unknown
    // charset keep their decoded bytes. No CR or LF is left: each becomes a
    // blank. Always true.
    bool DecodeHeaderWords(std::string_view value, std::string& out);
};

}  // namespace pennaro
