#include <gtest/gtest.h>

#include <vector>

#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

// The group of a fine part of speech as the serials of its members'
// weights, which the tests use as names.
std::vector<int> Group(const FinePOS_EX& fp) {
    std::vector<int> names;
    for (auto it = fp.GetCFGroup(); !it.AtEnd(); it.Advance()) {
        names.push_back(it.Current().GetFinePOSWeight());
    }
    return names;
}

int LeaderOf(const FinePOS_EX& fp) { return fp.GetCFLeader().GetFinePOSWeight(); }

class CFGroups : public ::testing::Test {
protected:
    // Fine parts of speech named 1 (a), 2 (b), 3 (c), 4 (d) by their weight.
    FinePOS_EX Make(const Entry_EX& entry, int name) {
        FinePOS_EX fp = entry.AddFinePOS();
        fp.SetFinePOSWeight(name);
        return fp;
    }

    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX go = dictionary.AddEntry("go");
    Entry_EX went = dictionary.AddEntry("went");
    FinePOS_EX a = Make(go, 1);
    FinePOS_EX b = Make(went, 2);
    FinePOS_EX c = Make(go, 3);
    FinePOS_EX d = Make(went, 4);
};

TEST_F(CFGroups, NewFinePOSLeadsItself) {
    EXPECT_TRUE(a.GetCFLeader().IsSame(a));
    EXPECT_EQ(Group(a), std::vector<int>{1});
}

TEST_F(CFGroups, NewerMembersComeFirstAndMovingTheLeaderLeavesTheRestTogether) {
    b.SetCFLeader(a);
    EXPECT_EQ(Group(a), (std::vector<int>{1, 2}));
    c.SetCFLeader(a);
    EXPECT_EQ(Group(a), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Group(b), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(LeaderOf(b), 1);
    EXPECT_TRUE(b.GetCFLeader().GetEntry().IsSameEntry(go));

    a.SetCFLeader(d);
    EXPECT_EQ(Group(d), (std::vector<int>{4, 1}));
    EXPECT_EQ(Group(c), (std::vector<int>{3, 2}));
    EXPECT_EQ(LeaderOf(b), 3);
}

TEST_F(CFGroups, SettingTheCurrentLeaderChangesNothing) {
    b.SetCFLeader(a);
    c.SetCFLeader(a);
    b.SetCFLeader(a);
    a.SetCFLeader(a);
    EXPECT_EQ(Group(a), (std::vector<int>{1, 3, 2}));
}

TEST_F(CFGroups, AMemberMadeItsOwnLeaderLeavesTheGroup) {
    b.SetCFLeader(a);
    c.SetCFLeader(a);
    c.SetCFLeader(c);
    EXPECT_EQ(Group(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(Group(c), std::vector<int>{3});
}

TEST_F(CFGroups, ALeaderThatIsAMemberElsewhereIsTakenOutFirst) {
    b.SetCFLeader(a);
    c.SetCFLeader(b);  // b leaves a's group and leads c
    EXPECT_EQ(Group(a), std::vector<int>{1});
    EXPECT_EQ(Group(b), (std::vector<int>{2, 3}));
}

TEST_F(CFGroups, LeaderOnlyOperationsRefuseMembersAndChangeNothing) {
    Paraphrase_EX kept = a.AddParaphrase();
    kept.SetTargetText("{iku}");
    a.SetDomainCounts({{5, 2}});
    b.SetCFLeader(a);
    EXPECT_THROW(b.AddParaphrase(), CannotSetThatOnCF);
    EXPECT_THROW(b.SetDomainCounts({{1, 1}}), CannotSetThatOnCF);
    EXPECT_THROW(b.DeleteParaphrase(kept), CannotSetThatOnCF);

    // Members read the leader's paraphrases and domain counts.
    auto paraphrases = b.GetParaphrases();
    ASSERT_FALSE(paraphrases.AtEnd());
    EXPECT_TRUE(paraphrases.Current().IsSame(kept));
    EXPECT_EQ(paraphrases.Current().GetTargetText(), "{iku}");
    paraphrases.Advance();
    EXPECT_TRUE(paraphrases.AtEnd());
    EXPECT_EQ(b.GetDomainCounts(), (std::vector<DomainCount>{{5, 2}}));
    EXPECT_EQ(b.GetDomainCountsSize(), 1);
}

TEST_F(CFGroups, MemberKeepsItsOwnFields) {
    b.SetCFLeader(a);
    b.SetPOS(12);
    b.SetMarkB1(true);
    EXPECT_EQ(a.GetPOS(), 0);
    EXPECT_FALSE(a.GetMarkB1());
    EXPECT_EQ(b.GetPOS(), 12);
}

TEST_F(CFGroups, DeletingALeaderHandsTheGroupToItsFirstFollower) {
    b.SetCFLeader(a);
    c.SetCFLeader(a);  // a, c, b
    go.DeleteFinePOS(a);
    EXPECT_EQ(Group(c), (std::vector<int>{3, 2}));
    EXPECT_EQ(LeaderOf(b), 3);
}

TEST_F(CFGroups, DeletingAMemberUnlinksItFromItsLeader) {
    b.SetCFLeader(a);
    c.SetCFLeader(a);  // a, c, b
    go.DeleteFinePOS(c);
    EXPECT_EQ(Group(a), (std::vector<int>{1, 2}));
}

TEST_F(CFGroups, DeletingAnEntryUnlinksItsFinePOSesFromOtherEntriesGroups) {
    b.SetCFLeader(a);
    c.SetCFLeader(d);  // go: a leads b; went: d leads c
    dictionary.DeleteEntry(go);
    EXPECT_EQ(Group(b), std::vector<int>{2});
    EXPECT_EQ(Group(d), std::vector<int>{4});
    // The caller's handle on the deleted entry still works, its records apart.
    EXPECT_EQ(Group(a), std::vector<int>{1});
    EXPECT_EQ(Group(c), std::vector<int>{3});
}

TEST_F(CFGroups, AnEntryThatDiesLeavesNoLinksBehind) {
    b.SetCFLeader(a);
    d.SetCFLeader(c);  // a leads b (went), c leads d (went), a and c in go
    FinePOS_EX e = Make(went, 5);
    e.SetCFLeader(a);  // a, e, b
    dictionary.DeleteEntry(go);
    // Only the handles below keep "go" alive; dropping them destroys it.
    a = FinePOS_EX();
    c = FinePOS_EX();
    go = Entry_EX();
    // a's group passes to its first follower, e; c's member d is freed.
    EXPECT_EQ(Group(b), (std::vector<int>{5, 2}));
    EXPECT_EQ(Group(e), (std::vector<int>{5, 2}));
    EXPECT_EQ(Group(d), std::vector<int>{4});
}

TEST(CFGroupsAcrossDictionaries, DictionaryDestructionUnlinksSurvivingEntries) {
    Dictionary_EX other = MakeTemporaryDictionary();
    FinePOS_EX member = other.AddEntry("went").AddFinePOS();
    {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        FinePOS_EX leader = dictionary.AddEntry("go").AddFinePOS();
        member.SetCFLeader(leader);
        EXPECT_TRUE(member.GetCFLeader().IsSame(leader));
    }
    EXPECT_TRUE(member.GetCFLeader().IsSame(member));
    EXPECT_EQ(Group(member).size(), 1u);
}

TEST(CFGroupsAcrossDictionaries, CFIteratorKeepsItsPositionAlive) {
    Dictionary_EX other = MakeTemporaryDictionary();
    FinePOS_EX b = other.AddEntry("went").AddFinePOS();
    b.SetFinePOSWeight(2);
    ForwardIterator<FinePOS_EX> it;
    {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        Entry_EX go = dictionary.AddEntry("go");
        FinePOS_EX a = go.AddFinePOS();
        FinePOS_EX c = go.AddFinePOS();
        c.SetFinePOSWeight(3);
        b.SetCFLeader(a);
        c.SetCFLeader(a);  // a, c, b
        it = b.GetCFGroup();
        it.Advance();  // at c: only the iterator keeps "go" alive after this block
    }
    EXPECT_EQ(it.Current().GetFinePOSWeight(), 3);
    it.Advance();  // "go" dies here and leaves the group; b is still reached
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current().GetFinePOSWeight(), 2);
    EXPECT_TRUE(b.GetCFLeader().IsSame(b));
    it.Advance();
    EXPECT_TRUE(it.AtEnd());
}

}  // namespace
}  // namespace pennaro
