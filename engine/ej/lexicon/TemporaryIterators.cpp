/*
 * Walks the linked records and the entry set of an in-memory dictionary and turns each position
 * into a handle. The three forward iterators follow raw record pointers and end at null, while the
 * entry iterator wraps a set position and asks the dictionary for its bounds. Stepping past an end
 * does nothing, but Current reads the position unchecked, so callers test AtEnd first.
 */
#include "engine/ej/lexicon/TemporaryIterators.h"

namespace pennaro {

FinePOS_EX FinePOSesInEntryIteratorRep_EX_Temporary::Current() const {
    return FinePOS_EX(Entry_EX(position_->entry), position_->id);
}

void FinePOSesInEntryIteratorRep_EX_Temporary::Advance() {
    if (position_) position_ = position_->nextInEntry;
}

bool FinePOSesInEntryIteratorRep_EX_Temporary::Equals(
    const ForwardIteratorRep_<FinePOS_EX>& other) const {
    // Another kind of iterator gives null here and so compares unequal; two finished iterators of
    // this kind are equal even over different entries, since both positions are null.
    auto* same = dynamic_cast<const FinePOSesInEntryIteratorRep_EX_Temporary*>(&other);
    return same && same->position_ == position_;
}

CFIteratorRep_EX_Temporary::CFIteratorRep_EX_Temporary(FinePOSRecord* position)
    : entry_(position ? position->entry : nullptr), position_(position) {}

FinePOS_EX CFIteratorRep_EX_Temporary::Current() const {
    return FinePOS_EX(Entry_EX(position_->entry), position_->id);
}

void CFIteratorRep_EX_Temporary::Advance() {
    if (!position_) return;
    // In a group a, c, b with the iterator at c, b is read now, since c's record may be gone once
    // its entry is released.
    FinePOSRecord* next = position_->nextMember;
    // Take the next entry before letting the current one go: if it was the
    // last holder, the dying entry relinks the group behind us.
    Entry_EX nextEntry(next ? next->entry : nullptr);
    position_ = next;
    entry_ = std::move(nextEntry);
}

bool CFIteratorRep_EX_Temporary::Equals(const ForwardIteratorRep_<FinePOS_EX>& other) const {
    auto* same = dynamic_cast<const CFIteratorRep_EX_Temporary*>(&other);
    return same && same->position_ == position_;
}

Paraphrase_EX ParaphrasesInFinePOSIteratorRep_EX_Temporary::Current() const {
    return Paraphrase_EX(Entry_EX(position_->owner->entry), position_->id);
}

void ParaphrasesInFinePOSIteratorRep_EX_Temporary::Advance() {
    if (position_) position_ = position_->next;
}

bool ParaphrasesInFinePOSIteratorRep_EX_Temporary::Equals(
    const ForwardIteratorRep_<Paraphrase_EX>& other) const {
    auto* same = dynamic_cast<const ParaphrasesInFinePOSIteratorRep_EX_Temporary*>(&other);
    return same && same->position_ == position_;
}

const DictionaryRep_EX_Temporary::EntrySet& EntryIteratorRep_Entry_EX_Temporary::Entries() const {
    // The cast is unchecked, so the handle must hold an in-memory dictionary.
    return static_cast<const DictionaryRep_EX_Temporary*>(dictionary_.Body())->Entries();
}

void EntryIteratorRep_Entry_EX_Temporary::Advance() {
    if (position_ != Entries().end()) ++position_;
}

void EntryIteratorRep_Entry_EX_Temporary::Retreat() {
    if (position_ != Entries().begin()) --position_;
}

bool EntryIteratorRep_Entry_EX_Temporary::Equals(
    const BidirectionalIteratorRep_<Entry_EX>& other) const {
    auto* same = dynamic_cast<const EntryIteratorRep_Entry_EX_Temporary*>(&other);
    // The dictionaries are compared first, since positions from different sets must not be
    // compared.
    return same && same->dictionary_.Body() == dictionary_.Body() && same->position_ == position_;
}

bool EntryIteratorRep_Entry_EX_Temporary::AtBegin() const {
    return position_ == Entries().begin();
}

bool EntryIteratorRep_Entry_EX_Temporary::AtEnd() const { return position_ == Entries().end(); }

}  // namespace pennaro
