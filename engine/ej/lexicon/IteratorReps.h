#pragma once
// The abstract iterator bodies behind the iterator handles. Equals is true
// only for a body of the same concrete class at the same position; Current
// is called only when AtEnd is false.
#include <cstddef>

namespace pennaro {

template <class T>
class ForwardIteratorRep_ {
public:
    virtual ~ForwardIteratorRep_() = default;
    virtual ForwardIteratorRep_* Clone() const = 0;
    virtual T Current() const = 0;
    virtual void Advance() = 0;
    virtual bool Equals(const ForwardIteratorRep_& other) const = 0;
    virtual bool AtEnd() const = 0;
};

template <class T>
class BidirectionalIteratorRep_ {
public:
    virtual ~BidirectionalIteratorRep_() = default;
    virtual BidirectionalIteratorRep_* Clone() const = 0;
    virtual T Current() const = 0;
    virtual void Advance() = 0;
    virtual void Retreat() = 0;
    virtual bool Equals(const BidirectionalIteratorRep_& other) const = 0;
    virtual bool AtBegin() const = 0;
    virtual bool AtEnd() const = 0;
};

template <class T>
class RandomAccessIteratorRep_ {
public:
    virtual ~RandomAccessIteratorRep_() = default;
    virtual RandomAccessIteratorRep_* Clone() const = 0;
    virtual T Current() const = 0;
    virtual void Advance() = 0;
    virtual void Retreat() = 0;
    virtual bool Equals(const RandomAccessIteratorRep_& other) const = 0;
    virtual bool AtBegin() const = 0;
    virtual bool AtEnd() const = 0;
    // n steps from the first element.
    virtual void MoveTo(std::size_t n) = 0;
    virtual std::size_t Count() const = 0;
    // Position counted from the first element.
    virtual std::size_t Index() const = 0;
};

}  // namespace pennaro
