#pragma once
// Iterator bodies of the in-memory dictionary. Each keeps the entry (or the
// dictionary) that holds its position alive.
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

// The fine parts of speech of one entry, newest first.
class FinePOSesInEntryIteratorRep_EX_Temporary final : public ForwardIteratorRep_<FinePOS_EX> {
public:
    FinePOSesInEntryIteratorRep_EX_Temporary(Entry_EX entry, FinePOSRecord* position)
        : entry_(std::move(entry)), position_(position) {}
    FinePOSesInEntryIteratorRep_EX_Temporary* Clone() const override {
        return new FinePOSesInEntryIteratorRep_EX_Temporary(*this);
    }
    FinePOS_EX Current() const override;
    void Advance() override;
    bool Equals(const ForwardIteratorRep_<FinePOS_EX>& other) const override;
    bool AtEnd() const override { return position_ == nullptr; }

private:
    Entry_EX entry_;
    FinePOSRecord* position_;
};

// A CF group from its leader along the member links; members may lie in
// other entries, so the iterator holds the entry of its current position.
class CFIteratorRep_EX_Temporary final : public ForwardIteratorRep_<FinePOS_EX> {
public:
    explicit CFIteratorRep_EX_Temporary(FinePOSRecord* position);
    CFIteratorRep_EX_Temporary* Clone() const override {
        return new CFIteratorRep_EX_Temporary(*this);
    }
    FinePOS_EX Current() const override;
    void Advance() override;
    bool Equals(const ForwardIteratorRep_<FinePOS_EX>& other) const override;
    bool AtEnd() const override { return position_ == nullptr; }

private:
    Entry_EX entry_;
    FinePOSRecord* position_;
};

// The paraphrases of a CF leader, newest first.
class ParaphrasesInFinePOSIteratorRep_EX_Temporary final
    : public ForwardIteratorRep_<Paraphrase_EX> {
public:
    ParaphrasesInFinePOSIteratorRep_EX_Temporary(Entry_EX entry, ParaphraseRecord* position)
        : entry_(std::move(entry)), position_(position) {}
    ParaphrasesInFinePOSIteratorRep_EX_Temporary* Clone() const override {
        return new ParaphrasesInFinePOSIteratorRep_EX_Temporary(*this);
    }
    Paraphrase_EX Current() const override;
    void Advance() override;
    bool Equals(const ForwardIteratorRep_<Paraphrase_EX>& other) const override;
    bool AtEnd() const override { return position_ == nullptr; }

private:
    Entry_EX entry_;
    ParaphraseRecord* position_;
};

// Every entry of the dictionary in headword order.
class EntryIteratorRep_Entry_EX_Temporary final : public BidirectionalIteratorRep_<Entry_EX> {
public:
    using Position = DictionaryRep_EX_Temporary::EntrySet::const_iterator;

    EntryIteratorRep_Entry_EX_Temporary(Dictionary_EX dictionary, Position position)
        : dictionary_(std::move(dictionary)), position_(position) {}
    EntryIteratorRep_Entry_EX_Temporary* Clone() const override {
        return new EntryIteratorRep_Entry_EX_Temporary(*this);
    }
    Entry_EX Current() const override { return *position_; }
    void Advance() override;
    void Retreat() override;
    bool Equals(const BidirectionalIteratorRep_<Entry_EX>& other) const override;
    bool AtBegin() const override;
    bool AtEnd() const override;

private:
    const DictionaryRep_EX_Temporary::EntrySet& Entries() const;

    Dictionary_EX dictionary_;
    Position position_;
};

}  // namespace pennaro
