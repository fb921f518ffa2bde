#pragma once
// The iterator bodies a user dictionary store hands out: a random-access
// body over either index, and the forward body of initial-substring
// lookups. Each holds a registered position in its index, so it survives
// changes of the store; using it after the store is gone throws
// std::logic_error instead of reading freed memory.
#include <string>

#include "engine/ej/userdict/UDFile_EX_50.h"

namespace pennaro {

template <class IndexSet>
class UDFile_EX_50_RandomAccessIteratorRep : public RandomAccessIteratorRep_<UDEntryInOSS_EX> {
public:
    using Base = RandomAccessIteratorRep_<UDEntryInOSS_EX>;

    UDFile_EX_50_RandomAccessIteratorRep(typename IndexSet::SmartIterator at, IndexSet& index,
                                         const UDFile_EX_50& store)
        : at_(std::move(at)), index_(&index), store_(&store) {}

    Base* Clone() const override { return new UDFile_EX_50_RandomAccessIteratorRep(*this); }
    UDEntryInOSS_EX Current() const override {
        Live();
        return store_->EntryCopy(at_->entryId);
    }
    void Advance() override {
        Live();
        at_.Next();
    }
    void Retreat() override {
        Live();
        at_.Previous();
    }
    bool Equals(const Base& other) const override {
        const auto* same = dynamic_cast<const UDFile_EX_50_RandomAccessIteratorRep*>(&other);
        return same != nullptr && same->index_ == index_ && same->at_ == at_;
    }
    bool AtBegin() const override {
        Live();
        return at_.AtBegin();
    }
    bool AtEnd() const override {
        Live();
        return at_.AtEnd();
    }
    void MoveTo(std::size_t n) override {
        Live();
        at_ = index_->Begin();
        for (std::size_t i = 0; i < n && !at_.AtEnd(); ++i) at_.Next();
    }
    std::size_t Count() const override {
        Live();
        return index_->Size();
    }
    std::size_t Index() const override {
        Live();
        return at_.Index();
    }
    const typename IndexSet::SmartIterator& Position() const { return at_; }

private:
    void Live() const {
        if (!at_.Registered()) throw std::logic_error("user dictionary iterator used after its store");
    }

    typename IndexSet::SmartIterator at_;
    IndexSet* index_;
    const UDFile_EX_50* store_;
};

class UDFile_EX_50_ForwardIteratorRep_InitialSubstring
    : public ForwardIteratorRep_<UDEntryInOSS_EX> {
public:
    using Base = ForwardIteratorRep_<UDEntryInOSS_EX>;

    UDFile_EX_50_ForwardIteratorRep_InitialSubstring(UDFile_EX_50::InflectionIndex::SmartIterator at,
                                                     const UDFile_EX_50& store,
                                                     std::u16string upperWord)
        : at_(std::move(at)), store_(&store), word_(std::move(upperWord)) {}

    Base* Clone() const override {
        return new UDFile_EX_50_ForwardIteratorRep_InitialSubstring(*this);
    }
    UDEntryInOSS_EX Current() const override {
        Live();
        return store_->EntryCopy(at_->entryId);
    }
    // On past every key of the current entry.
    void Advance() override {
        Live();
        if (at_.AtEnd()) return;
        const std::uint32_t id = at_->entryId;
        at_.Next();
        while (!at_.AtEnd() && at_->entryId == id) at_.Next();
    }
    bool Equals(const Base& other) const override {
        const auto* same =
            dynamic_cast<const UDFile_EX_50_ForwardIteratorRep_InitialSubstring*>(&other);
        return same != nullptr && same->at_ == at_;
    }
    bool AtEnd() const override {
        Live();
        return at_.AtEnd() || at_->text != word_;
    }

private:
    void Live() const {
        if (!at_.Registered()) throw std::logic_error("user dictionary iterator used after its store");
    }

    UDFile_EX_50::InflectionIndex::SmartIterator at_;
    const UDFile_EX_50* store_;
    std::u16string word_;
};

}  // namespace pennaro
