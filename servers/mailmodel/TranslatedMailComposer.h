#pragma once
// Turns a decoded mail into its translated form, in place: each plain-text
// paragraph (a run of non-empty lines of one quotation level) is followed by
// its translation as lines marked with "|" and the paragraph's prefix; each
// HTML text part is replaced by its translated page; each rewritten part is
// labelled iso-2022-jp (utf-8 for parts whose own label was any other
// charset the platform knows); parts kept as received are left alone; the
// subject gets "TR: " in front.
#include <string>
#include <string_view>
#include <vector>

#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailTextTranslator.h"

namespace pennaro {

// The multipart form: every translatable text part of the mail. False when
// a part's body cannot be replaced or the translator throws.
bool ComposeTranslatedMail(EMail2& mail, MailTextTranslator& translator);

// The single-part form, for a text/plain mail in single-part mode: the body
// of the mail's own single-part view.
bool TranslateSinglePartMail(Email& mail, MailTextTranslator& translator);

// Either form, as the mail's single-part mode says.
bool TranslateMail(EMail2& mail, MailTextTranslator& translator);

// The plain-text rules over body lines, as received; unicode says that the
// lines are UTF-8 (else narrow text). Returns the new lines.
std::vector<std::string> ComposePlainText(const std::vector<MailBody>& body, MailTextTranslator& translator,
                                          bool unicode);

// Wraps a translation (narrow text) into lines of the mark followed by the
// text: a line is ended once it holds more than 72 - mark length bytes of
// text (so 73 bytes with the mark, 74 when a double-byte character ends it);
// a double-byte character is never split. Line breaks inside the
// translation start new lines.
void AppendWrappedLines(std::string_view mark, std::string_view translated, std::vector<std::string>& lines);

}  // namespace pennaro
