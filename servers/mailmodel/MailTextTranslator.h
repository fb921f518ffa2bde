#pragma once
// The translation step of mail composition: one text in the narrow code page
// (a paragraph of a plain-text part, or a whole HTML page) to its
// translation. The mail file translator and the POP3 proxy each provide one.
#include <string>

namespace pennaro {

class MailTextTranslator {
public:
    virtual ~MailTextTranslator() = default;
    // True with the translation in result; false with the failure text (or
    // nothing) in result. May throw to stop the whole composition.
    virtual bool TranslateOneText(const std::string& text, std::string& result, bool isHtml) = 0;
};

}  // namespace pennaro
