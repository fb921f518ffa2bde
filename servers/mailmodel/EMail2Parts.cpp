/*
 * Gives indexed access to the tree of MIME parts and edits parts and header fields in place. A
 * flat pre-order list of slots, built when first needed, turns an index into a part, its parent
 * and its place among its siblings. Edits measure the octets of what they touch before and after
 * the change and add the difference to multipartSize, so the whole tree is not counted again. The
 * public calls take the object's recursive lock; the private helpers take none and rely on their
 * caller holding it.
 */
#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailPartVisits.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

// A field counts its text plus 2 for its last CR LF; breaks inside a folded text are already in
// its length. The 14 octets of "Subject: a\r\n b" give 16, the same as the written lines of 10 and
// 2 octets with their line ends.
std::int64_t HeaderOctets(const std::vector<MailHeader>& fields) {
    std::int64_t total = 0;
    for (const MailHeader& field : fields) total += static_cast<std::int64_t>(field.Text().size()) + 2;
    return total;
}

std::int64_t BodyOctets(const std::vector<MailBody>& lines) {
    std::int64_t total = 0;
    for (const MailBody& line : lines) total += static_cast<std::int64_t>(line.LineLength()) + 2;
    return total;
}

// Declared ahead because PartOctets and TreeOctets call each other down the tree.
std::int64_t TreeOctets(const std::vector<MailPart>& parts);

// The octets of a part and its subtree, header blocks and bodies.
std::int64_t PartOctets(const MailPart& part) {
    CountPartVisits();
    return HeaderOctets(part.headers) + BodyOctets(part.bodyLines) + TreeOctets(part.subParts);
}

std::int64_t TreeOctets(const std::vector<MailPart>& parts) {
    std::int64_t total = 0;
    for (const MailPart& part : parts) total += PartOctets(part);
    return total;
}

bool FindFirstType(const std::vector<MailPart>& parts, MailContentType type) {
    for (const MailPart& part : parts) {
        CountPartVisits();
        // Only the first content type is compared. A part without any is passed over, but its
        // sub-parts are still searched.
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
    // The block's end hangs on the last field, which may be dropped or moved forward below, so it
    // is taken off before the rebuild.
    if (!fields.empty()) blockEnd.swap(fields.back().blockEnd);
    std::vector<MailHeader> old;
    old.swap(fields);
    bool placed = false;
    for (MailHeader& field : old) {
        if (!EqualsNoCase(field.name, replacement.name)) {
            fields.push_back(std::move(field));
        } else if (!placed) {
            // Copied, not moved: the name is still compared with the fields that follow, and a
            // moved-from name could let later duplicates through.
            fields.push_back(replacement);
            placed = true;
        }
    }
    if (!placed) fields.push_back(std::move(replacement));
    // The replacement was either placed or appended by now, so there is a last field to take the
    // block's end.
    fields.back().blockEnd = std::move(blockEnd);
}

}  // namespace

// Appends the slots of the parts and their subtrees in pre-order.
void EMail2::IndexParts(MailPartInfo& parent, std::vector<MailPart>& list, std::vector<PartSlot>& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        CountPartVisits();
        // A slot holds plain addresses, so it lasts only while these vectors stay where they are.
        // A part A with sub-parts A1 and A2, followed by B, gives index 0 to A, 1 to A1, 2 to A2
        // and 3 to B.
        out.push_back({&list[i], &parent, i});
        IndexParts(list[i], list[i].subParts, out);
    }
}

const EMail2::PartSlot* EMail2::FindSlot(std::int32_t index) const {
    // A new address or length of the top-level vector shows that the public member was changed
    // directly; changes further down are noticed only through partIndexValid_.
    if (!partIndexValid_ || indexedTopParts_ != parts.data() || indexedTopCount_ != parts.size()) {
        // Slots hold non-const pointers so that one index serves both reading and editing calls;
        // building it changes no part.
        auto& self = const_cast<EMail2&>(*this);
        partIndex_.clear();
        IndexParts(self.topInfo, self.parts, partIndex_);
        indexedTopParts_ = parts.data();
        indexedTopCount_ = parts.size();
        partIndexValid_ = true;
    }
    CountPartVisits();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= partIndex_.size()) return nullptr;
    return &partIndex_[static_cast<size_t>(index)];
}

MailPart* EMail2::FindPart(std::int32_t index) {
    const PartSlot* slot = FindSlot(index);
    return slot ? slot->part : nullptr;
}

const MailPart* EMail2::FindPart(std::int32_t index) const { return const_cast<EMail2*>(this)->FindPart(index); }

void EMail2::AddToMultipartSize(std::int64_t octets) {
    // The same value, modulo 2^32, as counting the whole tree afresh.
    multipartSize = static_cast<std::int32_t>(static_cast<std::int64_t>(multipartSize) + octets);
}

std::int32_t EMail2::GetPartCount() const {
    std::lock_guard guard(Lock());
    // No part has the index -1; the call is made only to bring partIndex_ up to date before its
    // length is read.
    FindSlot(-1);
    return static_cast<std::int32_t>(partIndex_.size());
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
    const std::int64_t removed = PartOctets(*target);
    *target = std::move(copy);
    // The new part may bring other sub-parts, so slots below it can be stale. target itself stays
    // good, because the part was assigned in its old place.
    partIndexValid_ = false;
    AddToMultipartSize(PartOctets(*target) - removed);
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
    // Cleared only once the part is found, so a failed call leaves out as it was.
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
    // Only body lines change, so the tree keeps its shape and the index stays valid.
    const std::int64_t removed = BodyOctets(part->bodyLines);
    part->bodyLines = std::move(body);
    AddToMultipartSize(BodyOctets(part->bodyLines) - removed);
    return true;
}

bool EMail2::SetHeaderField(std::int32_t index, std::string_view name, std::string_view value) {
    std::lock_guard guard(Lock());
    const PartSlot* slot = nullptr;
    if (index >= 0) {
        slot = FindSlot(index);
        if (!slot) return false;
        // A part without a header block of its own: the body of a mail that
        // is not multipart takes its fields from the mail header; an opaque
        // part has nowhere to put one.
        if (slot->part->headers.empty()) {
            if (topInfo.isMultipart) return false;
            // The mail header becomes the target, and the single part's codes are derived from it
            // again below.
            index = -1;
        }
    }
    MailPartInfo& target = index < 0 ? topInfo : *slot->part;
    const std::int64_t removed = HeaderOctets(target.headers);
    ReplaceField(target.headers, MailHeader(std::string(name), HeaderValueWithoutBreaks(value)));
    AddToMultipartSize(HeaderOctets(target.headers) - removed);
    AnalyseAll(target);
    if (index >= 0) {
        // AnalyseAll is given only the part itself, so what comes from the parent is applied after
        // it, in the same order as in parsing.
        InheritFromParent(*slot->part, *slot->parent, slot->siblingIndex);
    } else if (!topInfo.isMultipart && parts.size() == 1 && parts.front().headers.empty()) {
        DeriveSinglePart(topInfo, parts.front());
    }
    return true;
}

bool EMail2::PrefixSubject(std::string_view text) {
    std::lock_guard guard(Lock());
    std::vector<std::string> subjects;
    // The namespace is named because the member FindHeaderValues would otherwise hide the free
    // function.
    if (!pennaro::FindHeaderValues(topInfo, "Subject", subjects)) return false;
    return SetHeaderField(-1, "Subject", std::string(text) + subjects.front());
}

std::int32_t EMail2::UpdateMultipartSize() {
    std::lock_guard guard(Lock());
    // The fixed 5 is in the total from the start, so edits that add only differences carry it
    // along; a mail without fields and parts counts 5.
    multipartSize = static_cast<std::int32_t>(HeaderOctets(topInfo.headers) + TreeOctets(parts) + 5);
    return multipartSize;
}

bool EMail2::KeepPartAsReceived(std::int32_t index) {
    std::lock_guard guard(Lock());
    MailPart* part = FindPart(index);
    if (!part) return false;
    part->keptAsReceived = true;
    return true;
}

bool EMail2::IsPartKeptAsReceived(std::int32_t index) const {
    std::lock_guard guard(Lock());
    const MailPart* part = FindPart(index);
    return part && part->keptAsReceived;
}

MailContentType EMail2::FindPartType(MailContentType type) const {
    std::lock_guard guard(Lock());
    // The type asked for is itself the sign of success, so asking for None gives None either way.
    return FindFirstType(parts, type) ? type : MailContentType::None;
}

}  // namespace pennaro
