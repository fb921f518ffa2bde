#pragma once
// A translated mail as its reader sees it, for the tests of the mail
// programs: the body lines of a single-part mail's text, decoded and in
// UTF-8.
#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartCharset.h"

namespace pennaro::testing {

// Empty when the text is not a mail or its body cannot be decoded.
inline std::vector<std::string> DecodedBodyLines(const std::string& mailText) {
    std::vector<std::string> lines;
    EMail2::SplitLines(mailText, lines);
    EMail2 mail;
    if (!mail.SetMail(lines)) return {};
    mail.singlePartMode = true;
    if (!MailBodyCoder().DecodeMail(mail)) return {};
    std::vector<std::string> body;
    mail.GetBody(body);
    for (std::string& line : body) line = NarrowToUtf8(line);
    return body;
}

// Whether the UTF-8 text holds kana or ideographs (U+3000 and up).
inline bool HasJapanese(const std::string& utf8) {
    for (unsigned char c : utf8) {
        if (c >= 0xE3) return true;
    }
    return false;
}

}  // namespace pennaro::testing
