#pragma once
// Mails and rule texts for the mail rule tests.
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "servers/mailmodel/EMail2.h"
#include "servers/pop3proxy/RuleText.h"

namespace pennaro::testing {

// Code page 932 text of a UTF-16 literal.
inline std::string Sjis(std::u16string_view text) { return EncodeCodePage(text, kCodePageShiftJis).value(); }

// A mail of header lines and body lines, as the relay builds it.
inline EMail2 MailOf(const std::vector<std::string>& header, const std::vector<std::string>& body = {"Body."}) {
    std::vector<std::string> lines = header;
    lines.emplace_back();
    lines.insert(lines.end(), body.begin(), body.end());
    EMail2 mail;
    mail.SetMail(lines);
    return mail;
}

// The stored form of a word condition, line by line.
inline std::string WordConditionText(const std::string& className, int kind, const std::string& text, int mode,
                                     bool caseSensitive, bool widthSensitive) {
    std::string out;
    RuleTextWriter writer(out);
    writer.Line(className);
    for (const char* line : {"{", "WordRule", "{", "MailRule", "{"}) writer.Line(line);
    writer.Number(kind);
    writer.Line("}");
    writer.SizedText(text);
    writer.Number(mode);
    writer.Flag(caseSensitive);
    writer.Flag(widthSensitive);
    writer.Line("}");
    writer.Line("}");
    return out;
}

// A rule around the conditions' texts.
inline std::string RuleText(int combineMode, const std::string& name, int count, const std::string& conditions) {
    return "Rule\n{\n" + std::to_string(combineMode) + "\n" + name + "\n0\n0\n" + std::to_string(count) + "\n" +
           conditions + "}\n";
}

}  // namespace pennaro::testing
