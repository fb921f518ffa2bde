#pragma once
// Iterator bodies that every dictionary kind can hand out: one that is
// always at its end, one over a single value, one over its own list.
#include <cstddef>
#include <iterator>
#include <list>
#include <utility>

#include "engine/ej/lexicon/Iterators.h"

namespace pennaro {

template <class T>
class EmptyForwardIteratorRep_ final : public ForwardIteratorRep_<T> {
public:
    EmptyForwardIteratorRep_* Clone() const override { return new EmptyForwardIteratorRep_; }
    T Current() const override { return T(); }
    void Advance() override {}
    bool Equals(const ForwardIteratorRep_<T>& other) const override {
        return dynamic_cast<const EmptyForwardIteratorRep_*>(&other) != nullptr;
    }
    bool AtEnd() const override { return true; }
};

// An iterator that is at its end at once. Every call makes a fresh body with
// its own use count: the use counts of iterator handles are plain integers,
// so one body shared by every failed lookup would race between threads.
template <class T>
ForwardIterator<T> MakeEmptyForwardIterator() {
    return ForwardIterator<T>(new EmptyForwardIteratorRep_<T>);
}

template <class T>
class SingleEltForwardIteratorRep_ final : public ForwardIteratorRep_<T> {
public:
    explicit SingleEltForwardIteratorRep_(T value) : value_(std::move(value)) {}

    SingleEltForwardIteratorRep_* Clone() const override {
        return new SingleEltForwardIteratorRep_(*this);
    }
    T Current() const override { return value_; }
    void Advance() override { done_ = true; }
    bool Equals(const ForwardIteratorRep_<T>& other) const override {
        auto* same = dynamic_cast<const SingleEltForwardIteratorRep_*>(&other);
        return same && same->done_ == done_;
    }
    bool AtEnd() const override { return done_; }

private:
    T value_;
    bool done_ = false;
};

template <class T>
ForwardIterator<T> MakeSingleEltForwardIterator(T value) {
    return ForwardIterator<T>(new SingleEltForwardIteratorRep_<T>(std::move(value)));
}

// Owns its values; a clone copies them and stands at the same index.
template <class T, class Container = std::list<T>>
class VectorByValueForwardIteratorRep_ final : public ForwardIteratorRep_<T> {
public:
    explicit VectorByValueForwardIteratorRep_(Container values)
        : values_(std::move(values)), position_(values_.begin()) {}

    VectorByValueForwardIteratorRep_(const VectorByValueForwardIteratorRep_& other)
        : values_(other.values_), position_(values_.begin()), index_(other.index_) {
        std::advance(position_, index_);
    }
    VectorByValueForwardIteratorRep_& operator=(const VectorByValueForwardIteratorRep_&) = delete;

    VectorByValueForwardIteratorRep_* Clone() const override {
        return new VectorByValueForwardIteratorRep_(*this);
    }
    T Current() const override { return *position_; }
    void Advance() override {
        if (position_ == values_.end()) return;
        ++position_;
        ++index_;
    }
    bool Equals(const ForwardIteratorRep_<T>& other) const override {
        auto* same = dynamic_cast<const VectorByValueForwardIteratorRep_*>(&other);
        return same && same->index_ == index_;
    }
    bool AtEnd() const override { return position_ == values_.end(); }

private:
    Container values_;
    typename Container::const_iterator position_;
    std::size_t index_ = 0;
};

template <class T, class Container>
ForwardIterator<T> MakeListForwardIterator(Container values) {
    return ForwardIterator<T>(new VectorByValueForwardIteratorRep_<T, Container>(std::move(values)));
}

}  // namespace pennaro
