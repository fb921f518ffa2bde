#pragma once
// What passes between a rewriting dictionary and its rules: the candidate
// keys a rule set makes of a key (RuleApplicationResult), each with the
// acceptor that every entry found for it must pass, and the two abstract
// bodies the rules implement. Acceptors, rule sets and candidate iterators
// are held through counted copy-on-write handles, so copying a lookup
// iterator copies handles, not candidate lists.
#include <string>
#include <utility>

#include "engine/ej/lexicon/CountedHandle.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"

namespace pennaro {

class ScratchArea;

// Judges the entries found for a candidate; may replace an entry by one it
// builds in the scratch dictionary.
class EntryAcceptorRep_ {
public:
    virtual ~EntryAcceptorRep_() = default;
    // True when the entry may be handed out; the entry may have been
    // replaced, and the replacement is what later acceptors and the caller see.
    virtual bool Accept(Entry_EX& entry, ScratchArea& scratch) = 0;
    virtual EntryAcceptorRep_* Clone() const = 0;
    // Told once for each entry that every acceptor of its path accepted.
    virtual void Notify() = 0;
};

class EntryAcceptor : public CountedHandle<EntryAcceptorRep_> {
public:
    using CountedHandle::CountedHandle;
};

// One candidate key made by a rule (at most 255 bytes) and its judge.
struct RuleApplicationResult {
    static constexpr std::size_t kMaxWordLength = 255;

    std::string word;
    EntryAcceptor acceptor;
};

using ResultIterator = ForwardIterator<RuleApplicationResult>;

// Makes candidate keys of a key.
class RuleSetRep_ {
public:
    virtual ~RuleSetRep_() = default;
    // The candidates of the input's word in the order in which they are to be
    // tried; at least one. The callback is the lookup's and may be null.
    virtual ResultIterator Apply(const RuleApplicationResult& input,
                                 MaybeAnyLongerCallback* callback) const = 0;
    virtual RuleSetRep_* Clone() const = 0;
};

class RuleSet : public CountedHandle<RuleSetRep_> {
public:
    using CountedHandle::CountedHandle;
};

// Accepts every entry unchanged.
class TrivialEntryAcceptorRep final : public EntryAcceptorRep_ {
public:
    bool Accept(Entry_EX&, ScratchArea&) override { return true; }
    TrivialEntryAcceptorRep* Clone() const override { return new TrivialEntryAcceptorRep; }
    void Notify() override {}
};

inline EntryAcceptor MakeTrivialAcceptor() { return EntryAcceptor(new TrivialEntryAcceptorRep); }

// Accepts every entry unchanged and, when told that a path through it was
// accepted, raises a stop flag that its candidate iterator reads.
class NotifyingEntryAcceptorRep final : public EntryAcceptorRep_ {
public:
    explicit NotifyingEntryAcceptorRep(bool* stop) : stop_(stop) {}
    bool Accept(Entry_EX&, ScratchArea&) override { return true; }
    NotifyingEntryAcceptorRep* Clone() const override { return new NotifyingEntryAcceptorRep(stop_); }
    void Notify() override { *stop_ = true; }

private:
    bool* stop_;  // owned by the iterator body that made this acceptor
};

inline ResultIterator MakeSingleResultIterator(RuleApplicationResult result) {
    return MakeSingleEltForwardIterator(std::move(result));
}

template <class Container>
ResultIterator MakeResultListIterator(Container results) {
    return MakeListForwardIterator<RuleApplicationResult>(std::move(results));
}

}  // namespace pennaro
