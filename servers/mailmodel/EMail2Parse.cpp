#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailUniqueId.h"

namespace pennaro {

namespace {

using Lines = std::vector<std::string>;

// Keeps a line that ends a header block (the empty line, a preamble line)
// after the block's last field; a block without fields gets one that writes
// back as the line itself.
void AppendBlockEnd(std::vector<MailHeader>& fields, const std::string& line) {
    if (fields.empty()) {
        fields.push_back(MailHeader::WholeLine(line));
        return;
    }
    fields.back().blockEnd += "\r\n";
    fields.back().blockEnd += line;
}

// One header line of a block: a field, or a continuation of the last field;
// a first line that is no field is kept whole.
void AddHeaderLine(std::vector<MailHeader>& fields, const std::string& line) {
    MailHeader field;
    if (field.SetFromLine(line)) {
        fields.push_back(std::move(field));
    } else if (fields.empty()) {
        fields.push_back(MailHeader::WholeLine(line));
    } else {
        fields.back().AppendLine(line);
    }
}

// The lines of a multipart that cannot be split (no boundary, or nested too
// deep): one part without fields or codes, so it is never taken for text, up
// to a delimiter of the enclosing multipart or the end.
void ReadOpaquePart(const std::string& enclosing, std::vector<MailPart>& out, const Lines& lines, size_t& pos) {
    MailPart part;
    for (; pos < lines.size() && !IsDelimiterLine(lines[pos], enclosing); ++pos) part.bodyLines.emplace_back(lines[pos]);
    out.push_back(std::move(part));
}

}  // namespace

bool EMail2::SetMail(const Lines& lines) {
    std::lock_guard guard(Lock());
    size_t pos = 0;
    for (; pos < lines.size() && !lines[pos].empty(); ++pos) AddHeaderLine(topInfo.headers, lines[pos]);
    AnalyseAll(topInfo);
    ParseBody(std::string(), topInfo, parts, lines, pos, 0);
    partIndexValid_ = false;
    uniqueId = MakeMailUniqueId(this);
    UpdateMultipartSize();
    Email::SetMail(lines);
    return true;
}

void EMail2::ParseBody(const std::string& enclosing, MailPartInfo& parent, std::vector<MailPart>& out,
                       const Lines& lines, size_t& pos, int depth) {
    if (pos < lines.size()) {
        AppendBlockEnd(parent.headers, lines[pos]);  // the empty line that ended the block
        ++pos;
    }
    if (!parent.isMultipart) {
        MailPart part;
        DeriveSinglePart(parent, part);
        for (; pos < lines.size(); ++pos) part.bodyLines.emplace_back(lines[pos]);
        out.push_back(std::move(part));
        return;
    }
    if (parent.boundary.empty() || depth >= kMaxPartDepth) {
        ReadOpaquePart(enclosing, out, lines, pos);
        return;
    }
    // Preamble: kept with the block, up to the first delimiter. A delimiter
    // of the enclosing multipart ends this one wherever it stands.
    for (; pos < lines.size() && !IsDelimiterLine(lines[pos], parent.boundary); ++pos) {
        if (IsDelimiterLine(lines[pos], enclosing)) return;
        AppendBlockEnd(parent.headers, lines[pos]);
    }
    for (size_t index = 0; pos < lines.size(); ++index) {
        MailPart part;
        // The delimiter line opens the part's header block.
        for (; pos < lines.size() && !lines[pos].empty(); ++pos) {
            if (!part.headers.empty() && IsDelimiterLine(lines[pos], enclosing)) {
                AnalyseAll(part);
                InheritFromParent(part, parent, index);
                out.push_back(std::move(part));
                return;
            }
            if (IsDelimiterLine(lines[pos], parent.boundary)) {
                part.headers.push_back(MailHeader::WholeLine(lines[pos]));
            } else {
                AddHeaderLine(part.headers, lines[pos]);
            }
        }
        AnalyseAll(part);
        InheritFromParent(part, parent, index);
        if (part.isMultipart) {
            ParseBody(parent.boundary, part, part.subParts, lines, pos, depth + 1);
            out.push_back(std::move(part));
            continue;
        }
        if (pos < lines.size()) {
            AppendBlockEnd(part.headers, lines[pos]);  // the empty line after the part's header
            ++pos;
        }
        for (; pos < lines.size(); ++pos) {
            const std::string& line = lines[pos];
            if (IsDelimiterLine(line, enclosing)) {
                out.push_back(std::move(part));
                return;  // the enclosing multipart goes on from this line
            }
            if (IsDelimiterLine(line, parent.boundary)) break;
            part.bodyLines.emplace_back(line);
        }
        out.push_back(std::move(part));
    }
}

}  // namespace pennaro
