#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

struct Located {
    MailPart* part = nullptr;
    MailPartInfo* parent = nullptr;
    size_t siblingIndex = 0;
};

// The part with the given pre-order index below parent's parts, counting
// from counter.
Located Walk(MailPartInfo& parent, std::vector<MailPart>& parts, std::int32_t index, std::int32_t& counter) {
    for (size_t i = 0; i < parts.size(); ++i) {
        if (counter == index) return {&parts[i], &parent, i};
        ++counter;
        Located found = Walk(parts[i], parts[i].subParts, index, counter);
        if (found.part) return found;
    }
    return {};
}

std::int32_t Count(const std::vector<MailPart>& parts) {
    std::int32_t count = 0;
    for (const MailPart& part : parts) count += 1 + Count(part.subParts);
    return count;
}

std::int64_t HeaderOctets(const std::vector<MailHeader>& fields) {
    std::int64_t total = 0;
    for (const MailHeader& field : fields) total += static_cast<std::int64_t>(field.Text().size()) + 2;
    return total;
}

void AddOctets(const std::vector<MailPart>& parts, std::int64_t& header, std::int64_t& body) {
    for (const MailPart& part : parts) {
        header += HeaderOctets(part.headers);
        for (const MailBody& line : part.bodyLines) body += static_cast<std::int64_t>(line.LineLength()) + 2;
        AddOctets(part.subParts, header, body);
    }
}

bool FindFirstType(const std::vector<MailPart>& parts, MailContentType type) {
    for (const MailPart& part : parts) {
        if (!part.contentTypes.empty() && part.contentTypes.front() == type) return true;
        if (FindFirstType(part.subParts, type)) return true;
    }
    return false;
}

// Replaces the first field named like replacement, drops later ones, or
// appends it. The block's end (its empty line, a preamble) stays at the end
// of the block whichever field now comes last.
void ReplaceField(std::vector<MailHeader>& fields, MailHeader replacement) {
    std::string blockEnd;
    if (!fields.empty()) blockEnd.swap(fields.back().blockEnd);
    std::vector<MailHeader> old;
    old.swap(fields);
    bool placed = false;
    for (MailHeader& field : old) {
        if (!EqualsNoCase(field.name, replacement.name)) {
            fields.push_back(std::move(field));
        } else if (!placed) {
            fields.push_back(replacement);
            placed = true;
        }
    }
    if (!placed) fields.push_back(std::move(replacement));
    fields.back().blockEnd = std::move(blockEnd);
}

}  // namespace

MailPart* EMail2::FindPart(std::int32_t index) {
    if (index < 0) return nullptr;
    std::int32_t counter = 0;
    return Walk(topInfo, parts, index, counter).part;
}

const MailPart* EMail2::FindPart(std::int32_t index) const { return const_cast<EMail2*>(this)->FindPart(index); }

std::int32_t EMail2::GetPartCount() const {
    std::lock_guard guard(Lock());
    return Count(parts);
}

bool EMail2::GetPart(std::int32_t index, MailPart& out) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    if (!part) return false;
    out = *part;
    return true;
}

bool EMail2::SetPart(std::int32_t index, const MailPart& part) {
    std::lock_guard guard(Lock());
    MailPart* target = FindPart(index);
    if (!target) return false;
    MailPart copy = part;  // part may lie inside the tree being replaced
    *target = std::move(copy);
    return true;
}

bool EMail2::IsTextPart(std::int32_t index) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    if (!part || part->hasFileName || part->isMultipart || part->contentTypes.empty()) return false;
    const MailContentType type = part->contentTypes.front();
    return type == MailContentType::TextPlain || type == MailContentType::TextHtml;
}

MailContentType EMail2::GetPartType(std::int32_t index) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    return part && !part->contentTypes.empty() ? part->contentTypes.front() : MailContentType::None;
}

MailTransferEncoding EMail2::GetPartEncoding(std::int32_t index) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    return part ? part->transferEncoding : MailTransferEncoding::None;
}

bool EMail2::GetPartBody(std::int32_t index, std::vector<std::string>& out) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    if (!part) return false;
    out.clear();
    for (const MailBody& line : part->bodyLines) out.push_back(line.GetLine());
    return true;
}

bool EMail2::GetPartBodyLines(std::int32_t index, std::vector<MailBody>& out) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    if (!part) return false;
    out = part->bodyLines;
    return true;
}

bool EMail2::SetPartBody(std::int32_t index, const std::vector<std::string>& lines) {
    std::lock_guard guard(Lock());
    MailPart* part = FindPart(index);
    if (!part) return false;
    std::vector<MailBody> body;
    body.reserve(lines.size());
    for (const std::string& line : lines) body.emplace_back(line);
    part->bodyLines = std::move(body);
    UpdateMultipartSize();
    return true;
}

bool EMail2::SetHeaderField(std::int32_t index, std::string_view name, std::string_view value) {
    std::lock_guard guard(Lock());
    Located found;
    if (index >= 0) {
        std::int32_t counter = 0;
        found = Walk(topInfo, parts, index, counter);
        if (!found.part) return false;
        // A part without a header block of its own: the body of a mail that
        // is not multipart takes its fields from the mail header; an opaque
        // part has nowhere to put one.
        if (found.part->headers.empty()) {
            if (topInfo.isMultipart) return false;
            index = -1;
        }
    }
    MailPartInfo& target = index < 0 ? topInfo : *found.part;
    ReplaceField(target.headers, MailHeader(std::string(name), std::string(value)));
    AnalyseAll(target);
    if (index >= 0) {
        InheritFromParent(*found.part, *found.parent, found.siblingIndex);
    } else if (!topInfo.isMultipart && parts.size() == 1 && parts.front().headers.empty()) {
        DeriveSinglePart(topInfo, parts.front());
    }
    UpdateMultipartSize();
    return true;
}

bool EMail2::PrefixSubject(std::string_view text) {
    std::lock_guard guard(Lock());
    std::vector<std::string> subjects;
    if (!pennaro::FindHeaderValues(topInfo, "Subject", subjects)) return false;
    return SetHeaderField(-1, "Subject", std::string(text) + subjects.front());
}

std::int32_t EMail2::UpdateMultipartSize() {
    std::lock_guard guard(Lock());
    std::int64_t header = HeaderOctets(topInfo.headers);
    std::int64_t body = 0;
    AddOctets(parts, header, body);
    multipartSize = static_cast<std::int32_t>(header + body + 5);
    return multipartSize;
}

MailContentType EMail2::FindPartType(MailContentType type) const {
    std::lock_guard guard(Lock());
    return FindFirstType(parts, type) ? type : MailContentType::None;
}

}  // namespace pennaro
