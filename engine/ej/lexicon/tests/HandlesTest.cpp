/*
 * Checks the reference counting of shared bodies, then the entry, fine POS and paraphrase handles
 * that rest on it. CountedBody adds to an int in the test when it is deleted, which shows the
 * moment the last handle lets go. Handles to a fine POS or a paraphrase keep the whole entry body
 * alive and find their record in it by id, so a handle can outlive its record and then throws when
 * used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/EntryRep.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

struct CountedBody : DESharedRep {
    explicit CountedBody(int* deletions) : deletions(deletions) {}
    // The int belongs to the test and must outlive the body, so it is declared before the handles.
    ~CountedBody() override { ++*deletions; }
    int* deletions;
};

using Handle = SharedRepHandle<CountedBody>;

TEST(SharedRepHandle, FirstHandleRaisesTheCountFromZero) {
    int deletions = 0;
    auto* body = new CountedBody(&deletions);
    // A body starts at 0 and the handle adds the first reference. One that starts at 1 would never
    // get back to 0.
    EXPECT_EQ(body->ReferenceCount(), 0);
    Handle handle(body);
    EXPECT_EQ(body->ReferenceCount(), 1);
}

TEST(SharedRepHandle, CopyOutlivesTheFirstHandleAndTheLastDeletesOnce) {
    int deletions = 0;
    auto* body = new CountedBody(&deletions);
    auto first = std::make_unique<Handle>(body);
    Handle copy(*first);
    EXPECT_EQ(body->ReferenceCount(), 2);
    first.reset();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(copy.Body()->ReferenceCount(), 1);
    // Assigning an empty handle gives up the last reference, so body points to nothing valid after
    // this line.
    copy = Handle();
    EXPECT_EQ(deletions, 1);
}

TEST(SharedRepHandle, CopyThenDropLeavesTheCount) {
    int deletions = 0;
    Handle handle(new CountedBody(&deletions));
    { Handle copy(handle); }
    EXPECT_EQ(handle.Body()->ReferenceCount(), 1);
    EXPECT_EQ(deletions, 0);
}

TEST(SharedRepHandle, SelfAssignmentAndSameBodyAssignmentKeepTheCount) {
    int deletions = 0;
    Handle handle(new CountedBody(&deletions));
    Handle other(handle);
    Handle& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.Body()->ReferenceCount(), 2);
    handle = other;
    EXPECT_EQ(handle.Body()->ReferenceCount(), 2);
    // alias is handle itself, so this moves a handle onto itself. It must not end up empty or lose
    // its reference.
    handle = std::move(alias);
    EXPECT_EQ(handle.Body()->ReferenceCount(), 2);
    EXPECT_EQ(deletions, 0);
}

TEST(SharedRepHandle, AssigningAnotherBodyReleasesTheOld) {
    int deletionsA = 0, deletionsB = 0;
    Handle a(new CountedBody(&deletionsA));
    Handle b(new CountedBody(&deletionsB));
    a = b;
    EXPECT_EQ(deletionsA, 1);
    EXPECT_EQ(b.Body()->ReferenceCount(), 2);
}

TEST(SharedRepHandle, AssigningFromAHandleOnlyTheOldBodyKeepsAliveIsSafe) {
    // A holder whose inner handle is the only thing keeping it alive.
    struct Holder : DESharedRep {
        SharedRepHandle<Holder> inner;
    };
    SharedRepHandle<Holder> outer(new Holder);
    outer.Body()->inner = SharedRepHandle<Holder>(new Holder);
    // The source handle lives inside the Holder that outer is about to release. The inner Holder's
    // reference has to be secured before the old one is dropped, or the assignment would read from
    // a deleted object. The old Holder then takes its inner handle with it, which leaves a count
    // of 1.
    outer = outer.Body()->inner;
    EXPECT_EQ(outer.Body()->ReferenceCount(), 1);
}

TEST(EntryHandles, FinePOSAndParaphraseHandlesHoldTheEntryBody) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX entry = dictionary.AddEntry("run");
    EntryRep_EX* body = entry.Body();
    EXPECT_EQ(body->ReferenceCount(), 2);  // the dictionary's and ours
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX pp = fp.AddParaphrase();
    // Two from before, and one each for fp and pp.
    EXPECT_EQ(body->ReferenceCount(), 4);
    FinePOS_EX fpCopy = fp;
    EXPECT_EQ(body->ReferenceCount(), 5);
    EXPECT_EQ(fpCopy.GetId(), fp.GetId());
    EXPECT_TRUE(fpCopy.IsSame(fp));
    EXPECT_TRUE(pp.GetFinePOS().IsSame(fp));
    EXPECT_EQ(pp.GetEntry().Body(), body);
}

TEST(EntryHandles, MarkByteIsZeroWhenMadeAndTravelsWithCopies) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    FinePOS_EX fp = dictionary.AddEntry("go").AddFinePOS();
    EXPECT_EQ(fp.GetMark(), 0);
    fp.SetMark(7);
    FinePOS_EX copy(fp);
    EXPECT_EQ(copy.GetMark(), 7);
    // The mark sits in the handle, not in the record: a copy takes the 7 along, but the handle
    // that GetCFLeader returns starts at 0.
    EXPECT_EQ(fp.GetCFLeader().GetMark(), 0);
}

TEST(EntryHandles, FinePOSesOfDifferentEntriesWithEqualIdsAreDifferent) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    FinePOS_EX a = dictionary.AddEntry("a").AddFinePOS();
    FinePOS_EX b = dictionary.AddEntry("b").AddFinePOS();
    ASSERT_EQ(a.GetId(), b.GetId());
    // The first fine POS of each entry gets the same id, so the comparison has to take in the
    // entry as well.
    EXPECT_FALSE(a.IsSame(b));
}

TEST(EntryHandles, EntryOutlivesItsDictionaryAndNoLongerNamesIt) {
    Entry_EX entry;
    {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        entry = dictionary.AddEntry("walk");
        EXPECT_EQ(entry.GetDictionary().Body(), dictionary.Body());
    }
    EXPECT_EQ(entry.GetHeadword(), "walk");
    // The handle keeps the entry body but not the dictionary, so the link back is empty once the
    // dictionary is gone.
    EXPECT_FALSE(entry.GetDictionary());
}

TEST(EntryHandles, HeadwordCopyBehavesLikeABoundedStringCopy) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX entry = dictionary.AddEntry("abc");
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    // The limit of 5 is filled up with NULs after abc, and the x in the sixth byte shows that
    // nothing is written beyond it.
    entry.CopyHeadword(buffer, 5);
    EXPECT_EQ(std::string(buffer, 6), std::string("abc\0\0x", 6));
    std::memset(buffer, 'x', sizeof buffer);
    // With a limit equal to the length there is no room for a terminator, so the caller must add
    // one.
    entry.CopyHeadword(buffer, 3);
    EXPECT_EQ(std::string(buffer, 4), "abcx");
    EXPECT_EQ(entry.GetHeadwordLength(), 3);
}

TEST(EntryHandles, StaleOrForeignIdsGiveAClearError) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX entry = dictionary.AddEntry("x");
    FinePOS_EX fp = entry.AddFinePOS();
    entry.DeleteFinePOS(fp);
    // fp still holds the entry, but its id no longer names a record there.
    EXPECT_THROW(fp.GetPOS(), NoSuchDictionaryRecord);
    EXPECT_THROW(FinePOS_EX(entry, 99).SetPOS(1), NoSuchDictionaryRecord);
    // The entry has no paraphrases, so even id 0 finds nothing.
    EXPECT_THROW(Paraphrase_EX(entry, 0).GetTargetText(), NoSuchDictionaryRecord);
}

}  // namespace
}  // namespace pennaro
