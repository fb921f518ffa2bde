#pragma once
// Iterator bodies of compiled dictionaries. Each keeps a counted handle on
// what it walks (the entry it came from, or the dictionary), so it stays
// valid however long it is held.
#include <cstdint>
#include <string>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lexicon/IteratorReps.h"

namespace pennaro {

// A fine-part-of-speech or paraphrase array: each word names a record of the
// entry through which the array was reached.
template <class T>
class CompiledArrayIteratorRep final : public ForwardIteratorRep_<T> {
public:
    CompiledArrayIteratorRep(Entry_EX entry, const CompiledView& view, std::uint64_t position,
                             std::uint64_t end)
        : entry_(std::move(entry)), view_(&view), position_(position), end_(end) {}

    CompiledArrayIteratorRep* Clone() const override { return new CompiledArrayIteratorRep(*this); }
    T Current() const override {
        return T(entry_, view_->Offset(static_cast<std::size_t>(position_)));
    }
    void Advance() override {
        if (position_ < end_) position_ += 4;
    }
    bool Equals(const ForwardIteratorRep_<T>& other) const override {
        auto* same = dynamic_cast<const CompiledArrayIteratorRep*>(&other);
        return same && same->view_ == view_ && same->position_ == position_;
    }
    bool AtEnd() const override { return position_ >= end_; }

private:
    Entry_EX entry_;
    const CompiledView* view_;
    std::uint64_t position_, end_;
};

// The members of a CF group from its leader along the chain.
class CompiledCFIteratorRep final : public ForwardIteratorRep_<FinePOS_EX> {
public:
    CompiledCFIteratorRep(Dictionary_EX dictionary, std::uint32_t record)
        : dictionary_(std::move(dictionary)), record_(record) {}

    CompiledCFIteratorRep* Clone() const override { return new CompiledCFIteratorRep(*this); }
    FinePOS_EX Current() const override;
    void Advance() override;
    bool Equals(const ForwardIteratorRep_<FinePOS_EX>& other) const override;
    bool AtEnd() const override { return record_ == 0; }

private:
    CompiledDictionaryRep& Body() const {
        return *static_cast<CompiledDictionaryRep*>(dictionary_.Body());
    }
    Dictionary_EX dictionary_;
    std::uint32_t record_;
};

// The file's entry list, both ways.
class CompiledEntryIteratorRep final : public BidirectionalIteratorRep_<Entry_EX> {
public:
    CompiledEntryIteratorRep(Dictionary_EX dictionary, std::uint32_t start, std::uint32_t position)
        : dictionary_(std::move(dictionary)), start_(start), position_(position) {}

    CompiledEntryIteratorRep* Clone() const override { return new CompiledEntryIteratorRep(*this); }
    Entry_EX Current() const override;
    void Advance() override;
    void Retreat() override;
    bool Equals(const BidirectionalIteratorRep_<Entry_EX>& other) const override;
    bool AtBegin() const override { return position_ == start_; }
    bool AtEnd() const override;

private:
    CompiledDictionaryRep& Body() const {
        return *static_cast<CompiledDictionaryRep*>(dictionary_.Body());
    }
    Dictionary_EX dictionary_;
    std::uint32_t start_, position_;
};

// The entries of the keys that begin with a prefix, made one at a time as
// the caller advances.
class CompiledPrefixIteratorRep final : public ForwardIteratorRep_<Entry_EX> {
public:
    CompiledPrefixIteratorRep(Dictionary_EX dictionary, std::string prefix, std::uint32_t position);

    CompiledPrefixIteratorRep* Clone() const override { return new CompiledPrefixIteratorRep(*this); }
    Entry_EX Current() const override;
    void Advance() override;
    bool Equals(const ForwardIteratorRep_<Entry_EX>& other) const override;
    bool AtEnd() const override;

private:
    CompiledDictionaryRep& Body() const {
        return *static_cast<CompiledDictionaryRep*>(dictionary_.Body());
    }
    // Moves to the end when the key at the position does not begin with the
    // prefix.
    void StopUnlessAgrees();

    Dictionary_EX dictionary_;
    std::string prefix_;
    std::uint32_t position_;
};

}  // namespace pennaro
