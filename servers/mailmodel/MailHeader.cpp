/*
 * Turns raw header lines into name and value pairs and back into text. A field starts through
 * SetFromLine or WholeLine, takes its folded lines through AppendLine, and Text joins the pieces
 * in their original order.
 */
#include "servers/mailmodel/MailHeader.h"

namespace pennaro {

MailHeader MailHeader::WholeLine(std::string line) {
    MailHeader field(std::move(line), std::string());
    field.hasSeparator = false;
    return field;
}

bool MailHeader::SetFromLine(std::string_view line) {
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos || colon == 0) return false;
    if (line[0] == ' ' || line[0] == '\t') return false;
    name.assign(line.substr(0, colon));
    value.assign(line.substr(colon + 2));
    hasSeparator = true;
    return true;
}

void MailHeader::AppendLine(std::string_view line) {
    value += "\r\n";
    value += line;
}

std::string MailHeader::Text() const {
    std::string text = name;
    if (hasSeparator) text += ": ";
    text += value;
    text += blockEnd;
    return text;
}

std::string HeaderValueWithoutBreaks(std::string_view value) {
    std::string out(value);
    for (size_t i = 0; i < out.size(); ++i) {
        // The LF is skipped along with its CR, else the next turn would blank it. A CR LF at the
        // very end is no fold and becomes two blanks.
        if (out[i] == '\r' && i + 2 < out.size() && out[i + 1] == '\n' && (out[i + 2] == ' ' || out[i + 2] == '\t')) {
            ++i;  // a fold stays
        } else if (out[i] == '\r' || out[i] == '\n') {
            out[i] = ' ';
        }
    }
    return out;
}

}  // namespace pennaro
