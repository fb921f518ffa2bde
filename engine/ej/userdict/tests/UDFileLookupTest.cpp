// The indexes of the user dictionary store, their iterators and lookups.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ej/userdict/SetWithSmartIterators.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"

namespace pennaro {
namespace {

using namespace AdvancedVerbSubtype;
using test::LeadersFrom;
using test::NounEntry;
using test::VerbEntry;

using IntSet = SetWithSmartIterators<int, std::less<int>>;

// Removing an element moves all iterators standing on it, including copies and the one used for
// the removal, to the next element or to the end. Iterators elsewhere stay where they are.
TEST(SetWithSmartIterators, ErasureMovesEveryIteratorOnTheElementToItsSuccessor) {
    IntSet set;
    for (int key : {10, 20, 30}) set.Insert(key);
    EXPECT_EQ(*set.Insert(20), 20);  // the present one is kept
    EXPECT_EQ(set.Size(), 3u);
    auto a = set.Find(20);
    auto b = a;  // copies are registered too
    auto c = set.Find(30);
    auto erasing = set.Find(20);
    // The set is now 10 and 30. The iterator passed in moves on like the others and can still be
    // used.
    set.EraseAt(erasing);
    EXPECT_EQ(*a, 30);
    EXPECT_EQ(*b, 30);
    EXPECT_EQ(*erasing, 30);
    EXPECT_TRUE(a == c);
    const auto after = set.EraseKey(30);
    EXPECT_TRUE(after.AtEnd());
    EXPECT_TRUE(a.AtEnd() && b.AtEnd() && c.AtEnd());
    EXPECT_TRUE(set.EraseKey(99).AtEnd());  // absent: nothing removed
    EXPECT_EQ(set.Size(), 1u);
    // Stepping back from the end reaches the last element, here the only one left. c has not moved
    // and still gives the end position, which equals the size, 1.
    a.Previous();
    EXPECT_EQ(*a, 10);
    EXPECT_TRUE(a.AtBegin());
    EXPECT_EQ(a.Index(), 0u);
    EXPECT_EQ(c.Index(), 1u);
}

TEST(SetWithSmartIterators, IteratorsOutlivingTheirSetAreDetached) {
    auto set = std::make_unique<IntSet>();
    set->Insert(1);
    auto kept = set->Begin();
    auto copy = kept;
    EXPECT_TRUE(kept.Registered());
    // Destroying the set must detach the iterators that remain; otherwise their own destructors
    // would try to unregister from freed memory.
    set.reset();
    EXPECT_FALSE(kept.Registered());
    EXPECT_FALSE(copy.Registered());
    // Destroying and assigning detached iterators touches no freed set.
    copy = IntSet::SmartIterator();
}

// Gives each test a new store in its own scratch folder. The store is declared after the folder
// and is therefore destroyed first, while its folder still exists.
class UDFileLookup : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<UDFile_EX_50>(folder.Path() + "/USER.MQUEJ", true);
    }
    test::ScratchFolder folder;
    std::unique_ptr<UDFile_EX_50> store;
};

std::vector<std::u16string> Leaders(const std::vector<UDEntryInOSS_EX>& entries) {
    std::vector<std::u16string> leaders;
    for (const auto& entry : entries) leaders.push_back(entry.SourceForm(0));
    return leaders;
}

// Takes the iterator by value and advances this one to its end, so the caller's stays in place.
std::vector<std::u16string> LeadersOf(UDFile_EX_50::EntryForwardIterator it) {
    std::vector<std::u16string> leaders;
    for (; !it.AtEnd(); it.Advance()) leaders.push_back(it.Current().SourceForm(0));
    return leaders;
}

// The form index holds seven texts in this order: LOOK, LOOKED twice, LOOKING, LOOKOUT, LOOKOUTS,
// LOOKS. The flag tells whether some text is longer than the word and begins with it. For "look"
// that is LOOKED; after "looking" comes LOOKOUT, which doesn't begin with it, so the answer is
// false.
TEST_F(UDFileLookup, LookFixture) {
    store->AddEntry(VerbEntry(VI, {u"look", u"looked", u"looked", u"looks", u"looking"}));
    store->AddEntry(NounEntry(u"lookout", u"lookouts", u"見張り"));

    // Upper and lower case give the same position and answers.
    bool longerUpper = false, longerLower = true;
    const auto upper = store->LookupInflection(u"LOOKS", &longerUpper);
    const auto lower = store->LookupInflection(u"looks", &longerLower);
    EXPECT_TRUE(upper.Equals(lower));
    EXPECT_EQ(upper.Index(), lower.Index());
    // The two flags started out with opposite values, so they would differ here if neither lookup
    // had written its flag.
    EXPECT_EQ(longerUpper, longerLower);
    EXPECT_EQ(Leaders(store->FindWord(u"LOOKS")), Leaders(store->FindWord(u"looks")));
    EXPECT_EQ(LeadersOf(store->LookupInitialSubstring(u"LOOKS")),
              LeadersOf(store->LookupInitialSubstring(u"looks")));

    // "looked" is two forms of the verb: once by initial substring, twice by word.
    EXPECT_EQ(LeadersOf(store->LookupInitialSubstring(u"looked")),
              (std::vector<std::u16string>{u"look"}));
    EXPECT_EQ(Leaders(store->FindWord(u"looked")), (std::vector<std::u16string>{u"look", u"look"}));

    const struct {
        const char16_t* word;
        bool longer;
    } longerRows[] = {
        {u"look", true},      // LOOKED follows
        {u"looking", false},  // LOOKOUT follows
        {u"lookout", true},   // LOOKOUTS
        {u"lookouts", false}, // LOOKS
        {u"lo", true},
        {u"looks", false},    // the last text
        {u"zebra", false},    // past the end
    };
    for (const auto& row : longerRows) {
        SCOPED_TRACE(std::string(row.word, row.word + std::char_traits<char16_t>::length(row.word)));
        // Each flag starts as the opposite of the expected answer, so a lookup that leaves it
        // untouched fails.
        bool byInitial = !row.longer, byWord = !row.longer, byInflection = !row.longer;
        store->LookupInitialSubstring(row.word, &byInitial);
        store->FindWord(row.word, &byWord);
        store->LookupInflection(row.word, &byInflection);
        EXPECT_EQ(byInitial, row.longer);
        EXPECT_EQ(byWord, row.longer);
        EXPECT_EQ(byInflection, row.longer);
    }

    // The inflection iterator runs on to the end of the whole index.
    EXPECT_EQ(store->LookupInflection(u"").Count(), 5u + 2u);
    // From LOOKOUTS onwards there are two texts left, LOOKOUTS and LOOKS, and they belong to
    // different entries.
    EXPECT_EQ(LeadersFrom(store->LookupInflection(u"lookouts")),
              (std::vector<std::u16string>{u"lookout", u"look"}));
    EXPECT_TRUE(store->LookupInflection(u"zebra").AtEnd());
}

// The index holds "look" and "looks", not "look up" and "looks up". All the forms begin with
// "look", yet the entry is returned once.
TEST_F(UDFileLookup, APhrasalVerbIsIndexedWithoutItsParticle) {
    store->AddEntry(VerbEntry(VT_part, {u"look up", u"looked up", u"looked up", u"looks up",
                                        u"looking up"},
                              {u"を"}, u"調べる"));
    EXPECT_EQ(LeadersOf(store->LookupInitialSubstring(u"look")),
              (std::vector<std::u16string>{u"look up"}));
    // The particle is not in the index, so a word typed together with it finds nothing.
    EXPECT_TRUE(LeadersOf(store->LookupInitialSubstring(u"look up")).empty());
    EXPECT_EQ(Leaders(store->FindWord(u"looks")), (std::vector<std::u16string>{u"look up"}));
}

// The entries are added out of order on purpose. The leader order ignores case at first, which
// puts "apple" before "Mail", and uses it to separate "Mail" from "mail"; the noun then precedes
// the verb.
TEST_F(UDFileLookup, FindInOrderStandsOnTheFirstEntryOfTheGroupLeader) {
    store->AddEntry(NounEntry(u"Mail", {}, u"メイル"));
    store->AddEntry(NounEntry(u"mail", {}, u"郵便"));
    store->AddEntry(VerbEntry(VT, {u"mail"}, {u"を"}));
    store->AddEntry(NounEntry(u"apple"));
    store->AddEntry(NounEntry(u"zebra"));

    EXPECT_EQ(LeadersFrom(store->Begin()),
              (std::vector<std::u16string>{u"apple", u"Mail", u"mail", u"mail", u"zebra"}));
    const auto at = store->FindInOrder(u"mail");
    EXPECT_EQ(at.Index(), 2u);  // after "Mail"
    EXPECT_EQ(at.Current().GrossPOS(), UserEntryPOS::Noun);
    // No entry has this leader, so the iterator stands on the first one after it. For "zz" there
    // is none, which gives the end.
    EXPECT_EQ(store->FindInOrder(u"banana").Current().SourceForm(0), u"Mail");
    EXPECT_TRUE(store->FindInOrder(u"zz").AtEnd());
    EXPECT_EQ(store->FindInOrder(u"").Index(), 0u);
}

TEST_F(UDFileLookup, RemovingTheEntryUnderABrowserMovesItToTheNext) {
    for (const char16_t* word : {u"apple", u"kettle", u"pear"}) store->AddEntry(NounEntry(word));
    auto browser = store->FindInOrder(u"kettle");
    auto copy = browser;  // shares the body until one moves
    // A newly built entry with equal content is enough to remove the stored one; no iterator or
    // identity is needed.
    store->RemoveEntry(NounEntry(u"kettle"));
    EXPECT_EQ(browser.Current().SourceForm(0), u"pear");
    EXPECT_EQ(copy.Current().SourceForm(0), u"pear");
    store->RemoveEntry(NounEntry(u"pear"));
    EXPECT_TRUE(browser.AtEnd());
    // The index at the end equals the number of entries, now 1.
    EXPECT_EQ(browser.Index(), browser.Count());
    // The end is not final: stepping back from it reaches the last remaining entry.
    browser.Retreat();
    EXPECT_EQ(browser.Current().SourceForm(0), u"apple");
    EXPECT_TRUE(browser.AtBegin());
    // Moving a copy leaves the other where it was.
    copy = browser;
    // Both iterators stood on the only entry. Advancing the copy must give it a position of its
    // own, or the other would reach the end as well.
    copy.Advance();
    EXPECT_TRUE(copy.AtEnd());
    EXPECT_FALSE(browser.AtEnd());
}

// The rows run on one iterator, so each starts where the last one stopped. The final row goes back
// from the end to entry 1, which shows that the number is counted from the start and not from the
// current place. With three entries, 3, 4 and 1000 all stop at the end.
TEST_F(UDFileLookup, MoveToCountsFromTheFirstEntryAndStopsAtTheEnd) {
    for (const char16_t* word : {u"apple", u"kettle", u"pear"}) store->AddEntry(NounEntry(word));
    auto it = store->Begin();
    const struct {
        std::size_t n;
        bool atEnd;
        const char16_t* leader;
    } rows[] = {{0, false, u"apple"}, {2, false, u"pear"}, {3, true, nullptr}, {4, true, nullptr},
                {1000, true, nullptr}, {1, false, u"kettle"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        it.MoveTo(row.n);
        EXPECT_EQ(it.AtEnd(), row.atEnd);
        if (row.atEnd) EXPECT_EQ(it.Index(), it.Count());
        else EXPECT_EQ(it.Current().SourceForm(0), row.leader);
    }
}

// Both of the first two iterators stand on the same single entry, but one walks the leaders and
// the other the forms, so they are not equal. Within one index the position decides, however it
// was reached: "apple" and "APPLE" give equal iterators.
TEST_F(UDFileLookup, IteratorsAreEqualOnlyOnOneIndexAtOnePlace) {
    store->AddEntry(NounEntry(u"apple"));
    const auto byLeader = store->Begin();
    const auto byForm = store->LookupInflection(u"apple");
    EXPECT_FALSE(byLeader.Equals(byForm));
    EXPECT_TRUE(byLeader.Equals(store->FindInOrder(u"apple")));
    // Nothing follows "apple", so looking for "b" gives the end, a different place from the first
    // entry.
    EXPECT_FALSE(byLeader.Equals(store->FindInOrder(u"b")));
    auto first = store->LookupInitialSubstring(u"apple");
    EXPECT_TRUE(first.Equals(store->LookupInitialSubstring(u"APPLE")));
}

// The iterator stays a valid object after the store is gone, but reading and moving throw instead
// of reaching into the destroyed index.
TEST_F(UDFileLookup, AnIteratorOutlivingItsStoreRefusesToRead) {
    store->AddEntry(NounEntry(u"apple"));
    auto it = store->Begin();
    store.reset();
    EXPECT_THROW(it.Current(), std::logic_error);
    EXPECT_THROW(it.Advance(), std::logic_error);
}

}  // namespace
}  // namespace pennaro
