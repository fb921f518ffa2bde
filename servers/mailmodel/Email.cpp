/*
 * Reads a mail into header fields and body lines, derives the type, charset and encoding codes
 * from the header, and writes the lines back. The first empty line parts header from body and is
 * not stored. The codes and the size are derived values: they follow a change only when
 * AnalyseContent and UpdateSize run after it, as SetMail does once the fields and the body are in
 * place.
 */
#include "servers/mailmodel/Email.h"

#include "servers/mailmodel/MailText.h"

namespace pennaro {

// Members are assigned in the body rather than in an initialiser list, so that the source's lock
// is already held when they are read.
Email::Email(const Email& other) {
    std::lock_guard guard(other.Lock());
    headers = other.headers;
    bodyLines = other.bodyLines;
    contentType = other.contentType;
    charset = other.charset;
    transferEncoding = other.transferEncoding;
    size = other.size;
    bodyKeptAsReceived = other.bodyKeptAsReceived;
}

Email::~Email() { Clear(); }

void AppendFieldLines(const MailHeader& field, std::vector<std::string>& out) {
    const std::string text = field.Text();
    size_t start = 0;
    // Each CR LF ends one line and the rest follows as the last, so "Subject: a\r\n b" is cut at
    // 10 and gives "Subject: a" and " b". An empty text still gives one empty line.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(text.substr(start, end - start));
    }
    out.push_back(text.substr(start));
}

bool Email::SetMail(const std::vector<std::string>& lines) {
    std::lock_guard guard(Lock());
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            // Steps over the separating line, so that it lands neither in the header nor in the
            // body; GetMail puts it back. Without an empty line the body stays empty.
            ++i;
            break;
        }
        MailHeader field;
        if (field.SetFromLine(line)) {
            headers.push_back(std::move(field));
        } else if (headers.empty()) {
            // Nothing to continue: keep the line whole so it is written back.
            headers.push_back(MailHeader::WholeLine(line));
        } else {
            headers.back().AppendLine(line);
        }
    }
    AnalyseContent();
    for (; i < lines.size(); ++i) bodyLines.emplace_back(lines[i]);
    UpdateSize();
    return true;
}

bool Email::GetMail(std::int32_t limit, std::vector<std::string>& out) const {
    std::lock_guard guard(Lock());
    for (const MailHeader& field : headers) AppendFieldLines(field, out);
    out.emplace_back();
    size_t count = bodyLines.size();
    // The sign is tested first, since a negative limit means no limit and would become huge in the
    // cast. Of 5 lines, limit 2 writes 2 and limit 9 writes 5.
    if (limit >= 0 && static_cast<size_t>(limit) < count) count = static_cast<size_t>(limit);
    for (size_t i = 0; i < count; ++i) out.push_back(bodyLines[i].GetLine());
    return true;
}

bool Email::FindHeaderValues(std::string_view name, std::vector<std::string>& out) const {
    bool found = false;
    for (const MailHeader& field : headers) {
        if (EqualsNoCase(field.name, name)) {
            out.push_back(field.value);
            found = true;
        }
    }
    return found;
}

void Email::AnalyseContent() {
    contentType = MailContentType::None;
    charset = MailCharset::None;
    std::vector<std::string> values;
    FindHeaderValues("Content-Type", values);
    // The codes are read only from a single field; with none, or with two that could disagree,
    // they stay None.
    if (values.size() == 1) {
        const std::string upper = UpperCaseAnsi(values[0]);
        // A failed find gives npos, larger than any bound, so one comparison tests both that the
        // type is there and that it starts within the first 10 characters. In " text/plain" it
        // starts at 1.
        if (upper.find("TEXT/PLAIN") < 10) {
            contentType = MailContentType::TextPlain;
        } else if (upper.find("MULTIPART/MIXED") < 15) {
            contentType = MailContentType::MultipartMixed;
        }
        if (upper.find("CHARSET=ISO-2022-JP") != std::string::npos) {
            charset = MailCharset::Iso2022Jp;
        } else if (upper.find("CHARSET=ISO-8859-1") != std::string::npos) {
            charset = MailCharset::Iso8859_1;
        } else if (upper.find("CHARSET=US-ASCII") != std::string::npos) {
            charset = MailCharset::UsAscii;
        } else if (upper.find("CHARSET=SHIFT_JIS") != std::string::npos) {
            charset = MailCharset::ShiftJis;
        }
    }
    transferEncoding = MailTransferEncoding::None;
    // FindHeaderValues appends, so a Content-Type value left here would spoil the count below.
    values.clear();
    FindHeaderValues("Content-Transfer-Encoding", values);
    if (values.size() == 1) {
        const std::string upper = UpperCaseAnsi(values[0]);
        if (upper.find("7BIT") != std::string::npos) {
            transferEncoding = MailTransferEncoding::SevenBit;
        } else if (upper.find("BASE64") != std::string::npos) {
            transferEncoding = MailTransferEncoding::Base64;
        } else if (upper.find("QUOTED-PRINTABLE") != std::string::npos) {
            transferEncoding = MailTransferEncoding::QuotedPrintable;
        }
    }
}

bool Email::SetBody(const std::vector<std::string>& lines) {
    std::lock_guard guard(Lock());
    bodyLines.clear();
    bodyLines.reserve(lines.size());
    for (const std::string& line : lines) bodyLines.emplace_back(line);
    // The codes come from the header alone, so a new body needs only the size counted again.
    UpdateSize();
    return true;
}

bool Email::GetBody(std::vector<std::string>& out) const {
    std::lock_guard guard(Lock());
    out.clear();
    out.reserve(bodyLines.size());
    for (const MailBody& line : bodyLines) out.push_back(line.GetLine());
    return true;
}

std::int32_t Email::GetHeaderSize() const {
    std::lock_guard guard(Lock());
    std::int64_t total = 0;
    for (const MailHeader& field : headers) total += static_cast<std::int64_t>(field.Text().size()) + 2;
    return static_cast<std::int32_t>(total);
}

std::int32_t Email::GetBodySize() const {
    std::lock_guard guard(Lock());
    std::int64_t total = 0;
    for (const MailBody& line : bodyLines) total += static_cast<std::int64_t>(line.LineLength()) + 2;
    return static_cast<std::int32_t>(total);
}

std::int32_t Email::UpdateSize() {
    // Added up in 64 bits and narrowed once at the end. A field text of 10 octets and a body line
    // of 5 give 12 + 7 + 5 = 24.
    size = static_cast<std::int32_t>(std::int64_t{GetBodySize()} + GetHeaderSize() + 5);
    return size;
}

void Email::Clear() {
    // Only the lists are emptied; the codes and size keep their values until they are derived
    // again.
    headers.clear();
    bodyLines.clear();
}

}  // namespace pennaro
