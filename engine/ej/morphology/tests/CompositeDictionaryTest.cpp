/*
 * Checks dictionaries composed of several members: the order of answers, independent iterators,
 * lazy lookup, shared interfaces, and tracing a derived entry to its source. The fixture supplies
 * two small in-memory dictionaries whose ids, domains and headwords overlap just enough to show
 * which member answered. Some tests join them plainly, others with the rewriting rules of the
 * shipped tables, where "boxes" can also be reached from "box". CountingDictionary wraps a member
 * to show when it is really asked.
 */
#include "engine/ej/morphology/CompositeDictionary.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/morphology/RewritingDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;
using V = std::vector<std::string>;

// Counts the lookups that reach a dictionary.
class CountingDictionary final : public DictionaryRep_EX {
public:
    // Everything is forwarded to the wrapped dictionary except IsWritable, which answers true by
    // itself.
    explicit CountingDictionary(Dictionary_EX inner) : inner_(std::move(inner)) {}
    int lookups = 0;

    std::int16_t GetDictionaryId() override { return inner_.GetDictionaryId(); }
    void SetDictionaryId(std::int16_t id) override { inner_.SetDictionaryId(id); }
    DomainSet GetDomains() override { return inner_.GetDomains(); }
    void SetDomains(const DomainSet& d) override { inner_.SetDomains(d); }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length, MaybeAnyLongerCallback* c) override {
        // Only exact lookups are counted; a prefix lookup passes through without a trace.
        ++lookups;
        return inner_.Lookup(std::string(key, length), c);
    }
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& p) override { return inner_.LookupByPrefix(p); }
    DictionaryInterface_* GetInterface(const std::string& n) override { return inner_.GetInterface(n); }
    bool IsWritable() override { return true; }
    BidirectionalIterator<Entry_EX> Begin() override { return inner_.Begin(); }
    BidirectionalIterator<Entry_EX> End() override { return inner_.End(); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& e) override { return inner_.FindEntry(e); }
    Entry_EX AddEntry(const std::string& h) override { return inner_.AddEntry(h); }
    void DeleteEntry(const Entry_EX& e) override { inner_.DeleteEntry(e); }

private:
    Dictionary_EX inner_;
};

class Composites : public ::testing::Test {
protected:
    Composites() {
        // "boxes" is only in the first dictionary and "box" only in the second, while "tree" is in
        // both, twice in the second. A test can thus tell a stored entry from a derived one and
        // one member from the other.
        first.SetDictionaryId(1);
        second.SetDictionaryId(2);
        AddEntry(first, "boxes", {CountNoun("hakodomo")});
        AddEntry(first, "tree", {CountNoun("ki")});
        AddEntry(second, "box", {CountNoun("hako")});
        AddEntry(second, "tree", {CountNoun("jumoku")});
        AddEntry(second, "tree", {CountNoun("ki2")});
        DomainSet d1, d2;
        // The bits lie in different words of the set, so the composite's domains show whether both
        // members were merged.
        d1.words[0] = 1;
        d2.words[2] = 4;
        first.SetDomains(d1);
        second.SetDomains(d2);
    }
    // Both members are initialised before the constructor body runs, although they are declared
    // after it, so the body can fill them.
    Dictionary_EX first = MakeTemporaryDictionary();
    Dictionary_EX second = MakeTemporaryDictionary();
};

TEST_F(Composites, MembersAnswerOneAfterTheOther) {
    Dictionary_EX composite = MakeComposite({first, second});
    // One entry comes from the first member and two from the second, in that order.
    EXPECT_EQ(Headwords(composite.Lookup("tree")), (V{"tree", "tree", "tree"}));
    auto trees = Entries(composite.Lookup("tree"));
    EXPECT_EQ(trees[0].GetDictionary().GetDictionaryId(), 1);
    EXPECT_EQ(trees[1].GetFinePOSes().Current().GetParaphrases().Current().GetTargetText(), "jumoku");
    EXPECT_EQ(Headwords(composite.Lookup("box")), V{"box"});  // first member has none
    EXPECT_EQ(Headwords(MakeComposite({}).Lookup("tree")), V{});
    // A prefix lookup on the composite finds nothing, even though both members hold "tree".
    EXPECT_EQ(Headwords(composite.LookupByPrefix("tr")), V{});
    EXPECT_FALSE(composite.IsWritable());
    // A composite has no id of its own and takes no entries; both requests throw instead of going
    // to a member.
    EXPECT_THROW(composite.GetDictionaryId(), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(composite.AddEntry("x"), NotSupportedOnDictionary<Dictionary_EX>);
    const DomainSet all = composite.GetDomains();
    EXPECT_EQ(all.words[0], 1u);
    EXPECT_EQ(all.words[2], 4u);
}

TEST_F(Composites, ACopiedResultMovesOnItsOwn) {
    Dictionary_EX composite = MakeComposite({first, second});
    ForwardIterator<Entry_EX> original = composite.Lookup("tree");
    original.Advance();
    // The copy is taken on the second result, inside the second member, so it has to carry the
    // position within that member as well as the member itself.
    ForwardIterator<Entry_EX> copy = original;
    copy.Advance();
    EXPECT_EQ(copy.Current().GetFinePOSes().Current().GetParaphrases().Current().GetTargetText(), "ki2");
    EXPECT_EQ(original.Current().GetFinePOSes().Current().GetParaphrases().Current().GetTargetText(), "jumoku");
    copy.Advance();
    EXPECT_TRUE(copy.AtEnd());
    // Running the copy to its end leaves the original on "jumoku".
    EXPECT_FALSE(original.AtEnd());
}

TEST_F(Composites, LookupIsLazyAcrossMembersAndRewriting) {
    // The raw pointer is kept to read the counter; the handle made from it goes into the stack.
    auto* counting = new CountingDictionary(second);
    Dictionary_EX spied(counting);
    Dictionary_EX stack = BuildRewritingStack({first, spied}, ShippedTables());
    const auto& members = static_cast<CompositeDictionaryRep_EX*>(stack.Body())->Members();
    // The reference cast throws if the member is not a rewriting dictionary, so a stack built
    // differently fails here and not in a later check.
    auto& secondScratch = dynamic_cast<RewritingDictionaryRep_&>(*members[1].Body()).Scratch();

    // The first member holds "boxes" itself, so the first result needs nothing from the second.
    ForwardIterator<Entry_EX> found = stack.Lookup("boxes");
    ASSERT_FALSE(found.AtEnd());
    EXPECT_EQ(found.Current().GetDictionary().GetDictionaryId(), 1);
    EXPECT_EQ(counting->lookups, 0);  // the second member is not asked yet
    // No derived entry has been made in the second member's scratch area either.
    EXPECT_EQ(secondScratch.DerivationCount(), 0u);

    // Moving on exhausts the first member and only now starts the second. That one holds just
    // "box", so its "boxes" is derived, yet carries the second dictionary's id.
    found.Advance();
    ASSERT_FALSE(found.AtEnd());
    EXPECT_EQ(found.Current().GetHeadword(), "boxes");
    EXPECT_EQ(found.Current().GetDictionary().GetDictionaryId(), 2);
    EXPECT_GT(counting->lookups, 0);
    // Several suffix groups reduce "boxes" to "box", but a single derived entry comes out.
    found.Advance();
    EXPECT_TRUE(found.AtEnd());
}

TEST_F(Composites, WordListsAreBorrowedFromOneMemberOrMergedForSeveral) {
    // Of the two members only the rewriting one offers the word list, so the composite passes on
    // that member's object, as the pointer comparison shows.
    Dictionary_EX one = MakeComposite({first, MakeRewritingWithRules(second, {})});
    auto* own = one.Body()->GetInterface(kLowerCaseWordsInterfaceName);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, static_cast<CompositeDictionaryRep_EX*>(one.Body())->Members()[1].GetInterface(
                       kLowerCaseWordsInterfaceName));
    // An interface that no member offers comes back as null.
    EXPECT_EQ(one.GetInterface(kGrammaticalFormWordsInterfaceName), nullptr);

    Dictionary_EX two = BuildRewritingStack({first, second}, ShippedTables());
    auto* merged = two.GetInterface(kLowerCaseWordsInterfaceName);
    ASSERT_NE(merged, nullptr);
    // With two providers the composite needs an object of its own, different from either member's.
    for (const Dictionary_EX& member : static_cast<CompositeDictionaryRep_EX*>(two.Body())->Members())
        EXPECT_NE(merged, member.GetInterface(kLowerCaseWordsInterfaceName));
    // Asking again returns the same object, so the merged list is not rebuilt for each request.
    EXPECT_EQ(two.GetInterface(kLowerCaseWordsInterfaceName), merged);
    EXPECT_EQ(two.GetInterface(kDictionaryLearningInterfaceName), nullptr);
    EXPECT_EQ(two.GetInterface(kAlmightyIdiomInterfaceName), nullptr);
}

TEST_F(Composites, RewritingCompositeRemembersWhereEntriesCameFrom) {
    Dictionary_EX composite = MakeRewritingComposite({first, second}, ShippedTables());
    // Remembering is switched on before the lookup, since the rewrites to be traced happen during
    // it.
    SetRememberingRewrites(composite, true);
    SetRememberingRewrites(composite, true);  // twice: the maps stay
    auto found = Entries(composite.Lookup("boxes"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(BaseEntryOf(found[0], composite).IsSameEntry(found[0]));  // a dictionary's own entry
    // The second result was derived, so its base is the stored "box" in the second dictionary
    // itself; comparing bodies proves it is that dictionary and not a wrapper.
    Entry_EX source = BaseEntryOf(found[1], composite);
    EXPECT_EQ(source.GetHeadword(), "box");
    EXPECT_EQ(source.GetDictionary().Body(), second.Body());
    // With remembering off, the same derived entry is no longer traced and counts as its own base.
    SetRememberingRewrites(composite, false);
    EXPECT_TRUE(BaseEntryOf(found[1], composite).IsSameEntry(found[1]));

    Dictionary_EX plain = MakeComposite({first});
    // Both functions require a rewriting composite and throw for a plain one.
    EXPECT_THROW(SetRememberingRewrites(plain, true), std::bad_cast);
    EXPECT_THROW(BaseEntryOf(found[0], plain), std::bad_cast);
}

}  // namespace
}  // namespace pennaro
