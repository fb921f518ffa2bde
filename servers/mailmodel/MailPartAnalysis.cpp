/*
 * Reads content type, boundary, charset, transfer encoding and file name presence out of a header
 * block. The analysers fetch their field through SingleValue, which rests on FindHeaderValues, and
 * then search an upper-cased copy or ask FindHeaderParameter for one parameter. Their results feed
 * InheritFromParent and DeriveSinglePart, which fill a part's codes from the mail or multipart
 * around it, so the analysis has to run before them. The upper-cased boundary is in the form
 * IsDelimiterLine expects.
 */
#include "servers/mailmodel/MailPart.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the only field of that name, upper-cased; false when there is
// none or more than one.
bool SingleValue(const MailPartInfo& info, std::string_view name, std::string& value, std::string* upper) {
    std::vector<std::string> values;
    FindHeaderValues(info, name, values);
    // A field that occurs twice is treated like a missing one, so the caller keeps its reset
    // values instead of picking one of two contradicting fields.
    if (values.size() != 1) return false;
    value = values[0];
    if (upper) *upper = UpperCaseAnsi(value);
    return true;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

bool FindHeaderValues(const MailPartInfo& info, std::string_view name, std::vector<std::string>& out) {
    bool found = false;
    for (const MailHeader& field : info.headers) {
        if (EqualsNoCase(field.name, name)) {
            out.push_back(field.value);
            found = true;
        }
    }
    return found;
}

bool FindHeaderParameter(std::string_view value, std::string_view name, std::string& out) {
    const std::string upper = UpperCaseAnsi(value);
    const std::string key = UpperCaseAnsi(name);
    // The search runs on the upper-cased copy, but characters are taken from value at the same
    // offsets, so the result keeps its case. A hit inside another name is passed over: in
    // "x-charset=a; charset=b" the first is preceded by '-', the second by a blank, and b is
    // returned.
    for (size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, at + 1)) {
        // A parameter name follows ';' or a blank, never another name's letters.
        if (at > 0 && upper[at - 1] != ';' && !IsBlank(upper[at - 1])) continue;
        size_t i = at + key.size();
        while (i < value.size() && IsBlank(value[i])) ++i;
        // The name has to be followed by '=', with blanks allowed between; otherwise the search
        // goes on behind this hit.
        if (i >= value.size() || value[i] != '=') continue;
        ++i;
        while (i < value.size() && IsBlank(value[i])) ++i;
        // Cleared only once a parameter is found, so out is unchanged when the result is false.
        out.clear();
        if (i < value.size() && value[i] == '"') {
            // Up to the closing quote, or to the end of the value without one.
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                // A backslash is dropped and the character after it taken literally, so an escaped
                // quote does not end the value.
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                out += value[i];
            }
        } else {
            for (; i < value.size() && value[i] != ';' && value[i] != '"' && !IsBlank(value[i]); ++i) out += value[i];
        }
        return true;
    }
    return false;
}

bool IsDelimiterLine(std::string_view line, std::string_view boundary) {
    if (boundary.empty() || line.size() < boundary.size() + 2 || line.substr(0, 2) != "--") return false;
    // Only the line is upper-cased here; a boundary with lower-case letters would never match.
    if (UpperCaseAnsi(line.substr(2, boundary.size())) != boundary) return false;
    std::string_view rest = line.substr(2 + boundary.size());
    if (rest.substr(0, 2) == "--") rest.remove_prefix(2);
    // With boundary "AB", "--ab" and "--AB-- " match, while "--ABC" leaves "C" and does not. This
    // keeps a boundary that is the beginning of a longer one from matching the longer one's lines.
    return rest.find_first_not_of(" \t") == std::string_view::npos;
}

void AnalyseContentType(MailPartInfo& info) {
    info.isMultipart = false;
    info.contentTypes.clear();
    info.hasBoundary = 0;
    info.boundary.clear();
    std::string value, upper;
    if (!SingleValue(info, "Content-Type", value, &upper)) return;
    const size_t plain = upper.find("TEXT/PLAIN");
    const size_t html = upper.find("TEXT/HTML");
    // Multipart is tested before the text types because a multipart value can name one in a
    // parameter, as in multipart/related; type="text/html". Such a value must not become TextHtml.
    if (!Contains(upper, "MULTIPART/ALTERNATIVE") && !Contains(upper, "MULTIPART/RELATED") &&
        !Contains(upper, "MULTIPART/MIXED")) {
        if (plain != std::string::npos) {
            info.contentTypes.push_back(MailContentType::TextPlain);
        } else if (html != std::string::npos) {
            info.contentTypes.push_back(MailContentType::TextHtml);
        } else if (Contains(upper, "APPLICATION/")) {
            info.contentTypes.push_back(MailContentType::Application);
        } else {
            info.contentTypes.push_back(MailContentType::OtherType);
        }
        return;
    }
    info.isMultipart = true;
    if (Contains(upper, "BOUNDARY")) {
        // Records that the word occurs, even when no parameter can be read; then hasBoundary is 1
        // and boundary stays empty.
        info.hasBoundary = 1;
        std::string boundary;
        if (FindHeaderParameter(value, "boundary", boundary)) info.boundary = UpperCaseAnsi(boundary);
    }
    // The codes follow the order in which the value names the types, since InheritFromParent hands
    // them out by position. With one type or none named, the list stays empty.
    if (plain != std::string::npos && html != std::string::npos) {
        info.contentTypes = plain < html
                                ? std::vector<MailContentType>{MailContentType::TextPlain, MailContentType::TextHtml}
                                : std::vector<MailContentType>{MailContentType::TextHtml, MailContentType::TextPlain};
    }
}

void AnalyseCharset(MailPartInfo& info) {
    info.charset = MailCharset::None;
    info.charsetName.clear();
    std::string value;
    if (!SingleValue(info, "Content-Type", value, nullptr)) return;
    if (!FindHeaderParameter(value, "charset", info.charsetName)) return;
    const std::string name = UpperCaseAnsi(info.charsetName);
    const struct {
        const char* prefix;
        MailCharset code;
    } known[] = {{"ISO-2022-JP", MailCharset::Iso2022Jp},
                 {"ISO-8859-1", MailCharset::Iso8859_1},
                 {"US-ASCII", MailCharset::UsAscii},
                 {"SHIFT_JIS", MailCharset::ShiftJis}};
    for (const auto& k : known) {
        // Compares the beginning of the name, so a suffix after a listed label is accepted. A
        // label not listed, such as utf-8, leaves the code None but stays readable in charsetName.
        if (name.rfind(k.prefix, 0) == 0) {
            info.charset = k.code;
            return;
        }
    }
}

void AnalyseTransferEncoding(MailPartInfo& info) {
    info.transferEncoding = MailTransferEncoding::None;
    std::string value, upper;
    if (!SingleValue(info, "Content-Transfer-Encoding", value, &upper)) return;
    if (Contains(upper, "7BIT")) {
        info.transferEncoding = MailTransferEncoding::SevenBit;
    } else if (Contains(upper, "BASE64")) {
        info.transferEncoding = MailTransferEncoding::Base64;
    } else if (Contains(upper, "QUOTED-PRINTABLE")) {
        info.transferEncoding = MailTransferEncoding::QuotedPrintable;
    }
}

void AnalyseDisposition(MailPartInfo& info) {
    info.hasFileName = false;
    std::string value, upper;
    if (SingleValue(info, "CONTENT-DISPOSITION", value, &upper)) info.hasFileName = Contains(upper, "FILENAME");
}

void InheritFromParent(MailPart& part, const MailPartInfo& parent, size_t index) {
    // Both have to be empty: a part labelled utf-8 has code None too, and must not have its own
    // label replaced by the parent's.
    if (part.charset == MailCharset::None && part.charsetName.empty()) {
        part.charset = parent.charset;
        part.charsetName = parent.charsetName;
    }
    if (part.transferEncoding == MailTransferEncoding::None) part.transferEncoding = parent.transferEncoding;
    if (part.contentTypes.empty() && !parent.contentTypes.empty()) {
        // For a parent with TextPlain and TextHtml, part 0 gets the first and part 1 the second;
        // part 2 and later fall back to TextPlain.
        part.contentTypes.push_back(index < parent.contentTypes.size() ? parent.contentTypes[index]
                                                                       : parent.contentTypes.front());
    }
}

void DeriveSinglePart(const MailPartInfo& mail, MailPart& part) {
    part.hasBoundary = mail.hasBoundary;
    part.charset = mail.charset;
    part.charsetName = mail.charsetName;
    part.transferEncoding = mail.transferEncoding;
    // The part's codes are overwritten, not just filled in, and at most one content type is kept.
    part.contentTypes.clear();
    if (!mail.contentTypes.empty()) part.contentTypes.push_back(mail.contentTypes.front());
}

void AnalyseAll(MailPartInfo& info) {
    // None of the four reads what another one sets, so their order is free.
    AnalyseContentType(info);
    AnalyseCharset(info);
    AnalyseTransferEncoding(info);
    AnalyseDisposition(info);
}

}  // namespace pennaro
