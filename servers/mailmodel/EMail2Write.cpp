/*
 * Writes the part tree back as lines, copies whole mails, and converts between lists of lines and
 * text with line ends. Writing goes down the tree with one running count of body lines, and saving
 * joins the resulting lines before the file is written.
 */
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "servers/mailmodel/EMail2.h"

namespace pennaro {

namespace {

using Lines = std::vector<std::string>;

void WriteHeaders(const std::vector<MailHeader>& fields, Lines& out) {
    for (const MailHeader& field : fields) AppendFieldLines(field, out);
}

// Writes a part and its subtree; false once the body-line limit is reached.
bool WritePart(std::int32_t limit, const MailPart& part, std::int64_t& count, Lines& out) {
    WriteHeaders(part.headers, out);
    // The result is not needed here, because count is shared by the whole walk: past the limit,
    // later parts still write their headers but no body lines. With limit 3, parts of 2 and 4 body
    // lines write 2 and 1.
    for (const MailPart& sub : part.subParts) WritePart(limit, sub, count, out);
    for (const MailBody& line : part.bodyLines) {
        if (limit >= 0 && count >= limit) return false;
        out.push_back(line.GetLine());
        ++count;
    }
    return true;
}

}  // namespace

EMail2::EMail2(const EMail2& other) : Email(other) {
    std::lock_guard guard(other.Lock());
    topInfo = other.topInfo;
    parts = other.parts;
    multipartSize = other.multipartSize;
    uniqueId = other.uniqueId;
    singlePartMode = other.singlePartMode;
}

bool EMail2::GetMail(std::int32_t limit, Lines& out) const {
    if (singlePartMode) return Email::GetMail(limit, out);
    std::lock_guard guard(Lock());
    // The empty line after the header is not added here, since parsing keeps it in the last
    // field's blockEnd.
    WriteHeaders(topInfo.headers, out);
    std::int64_t count = 0;
    for (const MailPart& part : parts) WritePart(limit, part, count, out);
    return true;
}

bool EMail2::SaveToFile(const std::string& path) const {
    Lines lines;
    // Follows singlePartMode, so the file holds the view that is in use.
    GetMail(-1, lines);
    std::string text;
    JoinLines(lines, text);
    try {
        WriteFileAtomically(path, text);
    } catch (const FileException&) {
        return false;
    }
    return true;
}

void EMail2::JoinLines(const Lines& lines, std::string& out) {
    out.clear();
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
}

void EMail2::SplitLines(std::string_view text, Lines& out) {
    out.clear();
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is emptied before the next line
            // is gathered.
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace pennaro
