/*
 * Walks three kinds of sequence in the file: a linked chain of records, a zero-terminated entry
 * list and a run of sorted keys. Each iterator stores a position and makes an entry only when
 * Current is called, so callers should test AtEnd first.
 */
#include "engine/ej/compiled/CompiledIterators.h"

namespace pennaro {

// The owner's offset is read from the member's own record, as members of one group can belong to
// different entries.
FinePOS_EX CompiledCFIteratorRep::Current() const {
    const std::uint32_t owner = Body().View().Offset(record_);
    return FinePOS_EX(Body().MakeEntry(owner), record_);
}

void CompiledCFIteratorRep::Advance() {
    // Offset 0 marks the end of the chain, so advancing an ended iterator does nothing.
    if (record_ == 0) return;
    const CompiledView& view = Body().View();
    const CompiledLayout& layout = Body().Layout();
    const std::uint32_t flags = view.RecordWord(record_, 2);
    if (!(flags & layout.nextFlag)) {
        record_ = 0;
        return;
    }
    // The link is in word 5, or in word 6 when the counts flag is set.
    record_ = view.RecordWord(record_, (flags & layout.countsFlag) ? 6 : 5) & kCompiledOffsetMask;
}

bool CompiledCFIteratorRep::Equals(const ForwardIteratorRep_<FinePOS_EX>& other) const {
    auto* same = dynamic_cast<const CompiledCFIteratorRep*>(&other);
    return same && same->dictionary_.Body() == dictionary_.Body() && same->record_ == record_;
}

Entry_EX CompiledEntryIteratorRep::Current() const {
    return Body().MakeEntry(Body().View().Offset(position_));
}

void CompiledEntryIteratorRep::Advance() {
    if (!AtEnd()) position_ += 4;
}

void CompiledEntryIteratorRep::Retreat() {
    if (!AtBegin()) position_ -= 4;
}

bool CompiledEntryIteratorRep::Equals(const BidirectionalIteratorRep_<Entry_EX>& other) const {
    auto* same = dynamic_cast<const CompiledEntryIteratorRep*>(&other);
    return same && same->dictionary_.Body() == dictionary_.Body() && same->position_ == position_;
}

// The list ends at a word whose offset is 0, not at a stored count. In an empty list the start is
// that word, so AtBegin and AtEnd both hold.
bool CompiledEntryIteratorRep::AtEnd() const { return Body().View().Offset(position_) == 0; }

CompiledPrefixIteratorRep::CompiledPrefixIteratorRep(Dictionary_EX dictionary, std::string prefix,
                                                     std::uint32_t position)
    : dictionary_(std::move(dictionary)), prefix_(std::move(prefix)), position_(position) {
    // The starting position may be a key without the prefix, so it is tested before the first use.
    StopUnlessAgrees();
}

Entry_EX CompiledPrefixIteratorRep::Current() const {
    return Body().MakeEntry(Body().Keys().KeyEntry(position_));
}

void CompiledPrefixIteratorRep::Advance() {
    if (AtEnd()) return;
    ++position_;
    StopUnlessAgrees();
}

// Keys sharing a prefix are adjacent in sorted order, so the first mismatch ends the walk. Setting
// the position to Count() gives every ended walk the same position.
void CompiledPrefixIteratorRep::StopUnlessAgrees() {
    const CompiledKeyIndex& keys = Body().Keys();
    if (position_ < keys.Count() && !keys.Agrees(position_, prefix_.c_str(), prefix_.size()))
        position_ = keys.Count();
}

// Prefixes are not compared, so two ended walks over one dictionary are equal whatever their
// prefixes.
bool CompiledPrefixIteratorRep::Equals(const ForwardIteratorRep_<Entry_EX>& other) const {
    auto* same = dynamic_cast<const CompiledPrefixIteratorRep*>(&other);
    return same && same->dictionary_.Body() == dictionary_.Body() && same->position_ == position_;
}

bool CompiledPrefixIteratorRep::AtEnd() const { return position_ >= Body().Keys().Count(); }

}  // namespace pennaro
