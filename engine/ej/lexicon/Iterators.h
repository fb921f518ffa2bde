/*
 * Gives iterators of three strengths as value types, each a counted handle on the abstract body
 * with the matching operations. Calls are forwarded to the body, whose concrete class decides how
 * a position is kept. The moving calls run Unshare and then Get, in that order, because Unshare
 * may put a new body into the handle.
 */
#pragma once
// Iterator handles: counted copy-on-write handles on iterator bodies. Reading
// operations go to the body directly; moving operations make the body
// private first, so a copy taken earlier keeps its position.
#include "engine/ej/lexicon/CountedHandle.h"
#include "engine/ej/lexicon/IteratorReps.h"

namespace pennaro {

// The weakest kind: it can step forward and test for the end, but it has no way back and no
// position number.
template <class T>
class ForwardIterator : public CountedHandle<ForwardIteratorRep_<T>> {
    using Base = CountedHandle<ForwardIteratorRep_<T>>;

public:
    using Rep = ForwardIteratorRep_<T>;
    using Base::Base;

    // Call it only while AtEnd() is false.
    T Current() const { return this->Get()->Current(); }
    bool AtEnd() const { return this->Get()->AtEnd(); }
    bool Equals(const ForwardIterator& other) const { return this->Get()->Equals(*other.Get()); }
    // With a at element 2 and b a copy of a, a.Advance() gives a its own body at element 3 while b
    // still reads element 2.
    void Advance() {
        this->Unshare();
        this->Get()->Advance();
    }
};

// Adds Retreat and AtBegin to the forward operations, for walking a dictionary both ways.
template <class T>
class BidirectionalIterator : public CountedHandle<BidirectionalIteratorRep_<T>> {
    using Base = CountedHandle<BidirectionalIteratorRep_<T>>;

public:
    using Rep = BidirectionalIteratorRep_<T>;
    using Base::Base;

    T Current() const { return this->Get()->Current(); }
    bool AtBegin() const { return this->Get()->AtBegin(); }
    bool AtEnd() const { return this->Get()->AtEnd(); }
    bool Equals(const BidirectionalIterator& other) const {
        return this->Get()->Equals(*other.Get());
    }
    void Advance() {
        this->Unshare();
        this->Get()->Advance();
    }
    void Retreat() {
        this->Unshare();
        this->Get()->Retreat();
    }
};

template <class T>
class RandomAccessIterator : public CountedHandle<RandomAccessIteratorRep_<T>> {
    using Base = CountedHandle<RandomAccessIteratorRep_<T>>;

public:
    using Rep = RandomAccessIteratorRep_<T>;
    using Base::Base;

    T Current() const { return this->Get()->Current(); }
    bool AtBegin() const { return this->Get()->AtBegin(); }
    bool AtEnd() const { return this->Get()->AtEnd(); }
    std::size_t Count() const { return this->Get()->Count(); }
    std::size_t Index() const { return this->Get()->Index(); }
    bool Equals(const RandomAccessIterator& other) const {
        return this->Get()->Equals(*other.Get());
    }
    void Advance() {
        this->Unshare();
        this->Get()->Advance();
    }
    void Retreat() {
        this->Unshare();
        this->Get()->Retreat();
    }
    // n counts from the first element, not from the current position, and Index() counts the same
    // way.
    void MoveTo(std::size_t n) {
        this->Unshare();
        this->Get()->MoveTo(n);
    }
};

}  // namespace pennaro
