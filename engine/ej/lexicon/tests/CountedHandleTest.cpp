/*
 * Exercises iterator handles that share one counted body and give a handle its own copy only when
 * it moves, plus the ready-made empty, single-element and list iterators. CountingRep reports its
 * clones and deletions to a Counters object in the test, which shows whether a step shared, cloned
 * or deleted a body. Copying a handle shares the body, advancing a shared handle clones it first,
 * and the last handle to go deletes it. The Counters object has to be declared before the handles,
 * because a body still writes to it while being destroyed.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "engine/ej/lexicon/GenericIteratorReps.h"

namespace pennaro {
namespace {

// A forward body over 0, 1, 2, ... that counts its clones and deletions.
struct Counters {
    int clones = 0;
    int deletions = 0;
};

class CountingRep final : public ForwardIteratorRep_<int> {
public:
    CountingRep(Counters* counters, int limit) : counters_(counters), limit_(limit) {}
    ~CountingRep() override { ++counters_->deletions; }
    // The private copy constructor carries over the position and the counters pointer, so a clone
    // stands at the same place and reports to the same counters. The caller owns the new body.
    CountingRep* Clone() const override {
        ++counters_->clones;
        return new CountingRep(*this);
    }
    int Current() const override { return position_; }
    void Advance() override { ++position_; }
    // A body of another class fails the cast and is unequal. The limit plays no part: two bodies
    // at position 3 are equal even if their limits are 3 and 9.
    bool Equals(const ForwardIteratorRep_<int>& other) const override {
        auto* same = dynamic_cast<const CountingRep*>(&other);
        return same && same->position_ == position_;
    }
    bool AtEnd() const override { return position_ >= limit_; }

private:
    CountingRep(const CountingRep&) = default;
    Counters* counters_;
    int limit_;
    int position_ = 0;
};

// Taking the handle by value means that draining a copy leaves the caller's iterator where it was.
std::vector<int> Drain(ForwardIterator<int> it) {
    std::vector<int> values;
    for (; !it.AtEnd(); it.Advance()) values.push_back(it.Current());
    return values;
}

TEST(ForwardIterator, AdvancingACopyLeavesTheOriginalWhereItWas) {
    Counters counters;
    ForwardIterator<int> original(new CountingRep(&counters, 5));
    original.Advance();
    ForwardIterator<int> copy(original);
    EXPECT_EQ(original.UseCount(), 2);
    // Two handles share the body here, so this step clones it once: the copy goes on to 2 on the
    // clone while the original stays at 1.
    copy.Advance();
    EXPECT_EQ(original.Current(), 1);
    EXPECT_EQ(copy.Current(), 2);
    EXPECT_EQ(counters.clones, 1);
    EXPECT_EQ(original.UseCount(), 1);
    EXPECT_EQ(copy.UseCount(), 1);
}

TEST(ForwardIterator, SoleOwnerAdvancesWithoutCloning) {
    Counters counters;
    ForwardIterator<int> it(new CountingRep(&counters, 3));
    // The move hands over the only reference, so no step in Drain has to clone. The parameter is
    // gone by the end of this statement, and the body with it.
    EXPECT_EQ(Drain(std::move(it)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(counters.clones, 0);
    EXPECT_EQ(counters.deletions, 1);
}

TEST(ForwardIterator, LastCopyDeletesTheBodyOnce) {
    Counters counters;
    {
        ForwardIterator<int> a(new CountingRep(&counters, 3));
        ForwardIterator<int> b(a);
        ForwardIterator<int> c;
        c = b;
        ForwardIterator<int>& alias = c;
        // Self-assignment must neither add nor drop a reference, so the count stays at 3 for a, b
        // and c.
        c = alias;
        EXPECT_EQ(a.UseCount(), 3);
    }
    EXPECT_EQ(counters.deletions, 1);
}

TEST(ForwardIterator, ResetOfASharedHandleLeavesTheOthersTheirBody) {
    Counters counters;
    ForwardIterator<int> a(new CountingRep(&counters, 3));
    a.Advance();
    ForwardIterator<int> b(a);
    ForwardIterator<int> c(a);
    // Only b switches to the new body at position 0. The old body stays at position 1 with a and c
    // as owners, so nothing is deleted.
    b.Reset(new CountingRep(&counters, 9));
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_EQ(b.UseCount(), 1);
    EXPECT_EQ(a.Current(), 1);
    EXPECT_EQ(b.Current(), 0);
    EXPECT_EQ(counters.deletions, 0);
}

TEST(ForwardIterator, ResetOfTheSoleOwnerDeletesTheOldBody) {
    Counters counters;
    ForwardIterator<int> a(new CountingRep(&counters, 3));
    a.Reset(new CountingRep(&counters, 4));
    EXPECT_EQ(counters.deletions, 1);
    EXPECT_EQ(a.UseCount(), 1);
}

TEST(ForwardIterator, CloneFunctionAnsweringTheBodyItselfKeepsSharing) {
    Counters counters;
    // The second argument takes the place of the clone function. It answers the very body it was
    // given, so Unshare has no new body to switch to.
    ForwardIterator<int> a(new CountingRep(&counters, 3),
                           [](const ForwardIteratorRep_<int>& body) {
                               return const_cast<ForwardIteratorRep_<int>*>(&body);
                           });
    ForwardIterator<int> b(a);
    b.Unshare();
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a.UseCount(), 2);
}

TEST(GenericIterators, EmptyIsAtItsEndAtOnce) {
    auto empty = MakeEmptyForwardIterator<int>();
    EXPECT_TRUE(empty.AtEnd());
    empty.Advance();
    EXPECT_TRUE(empty.AtEnd());
}

TEST(GenericIterators, SingleYieldsOneElement) {
    EXPECT_EQ(Drain(MakeSingleEltForwardIterator<int>(42)), (std::vector<int>{42}));
}

TEST(GenericIterators, ListYieldsItsValuesAndCopiesStayIndependent) {
    auto it = MakeListForwardIterator<int>(std::list<int>{4, 5, 6});
    it.Advance();
    auto copy = it;
    copy.Advance();
    EXPECT_EQ(it.Current(), 5);
    EXPECT_EQ(copy.Current(), 6);
    EXPECT_EQ(Drain(it), (std::vector<int>{5, 6}));
}

TEST(GenericIterators, EqualsOnlyWithinOneClass) {
    Counters counters;
    auto empty = MakeEmptyForwardIterator<int>();
    auto otherEmpty = MakeEmptyForwardIterator<int>();
    auto single = MakeSingleEltForwardIterator<int>(1);
    auto list = MakeListForwardIterator<int>(std::list<int>{1});
    ForwardIterator<int> counting(new CountingRep(&counters, 1));
    EXPECT_TRUE(empty.Equals(otherEmpty));
    EXPECT_FALSE(empty.Equals(single));
    EXPECT_FALSE(single.Equals(empty));

    // All at their end, still of different classes.
    single.Advance();
    list.Advance();
    counting.Advance();
    // One step was enough for the last three, since each holds a single element. Position alone
    // would make them all look alike; the class has to tell them apart.
    const std::vector<ForwardIterator<int>*> ended{&empty, &single, &list, &counting};
    for (std::size_t i = 0; i < ended.size(); ++i) {
        for (std::size_t j = 0; j < ended.size(); ++j) {
            ASSERT_TRUE(ended[i]->AtEnd());
            EXPECT_EQ(ended[i]->Equals(*ended[j]), i == j) << i << " against " << j;
        }
    }
}

TEST(GenericIterators, SameClassComparesPositions) {
    auto a = MakeSingleEltForwardIterator<int>(1);
    auto b = a;
    EXPECT_TRUE(a.Equals(b));
    b.Advance();
    EXPECT_FALSE(a.Equals(b));
    auto list = MakeListForwardIterator<int>(std::list<int>{1, 2});
    auto listCopy = list;
    listCopy.Advance();
    EXPECT_FALSE(list.Equals(listCopy));
    // Both now stand on the second element, reached by separate steps, and are equal again.
    list.Advance();
    EXPECT_TRUE(list.Equals(listCopy));
}

}  // namespace
}  // namespace pennaro
