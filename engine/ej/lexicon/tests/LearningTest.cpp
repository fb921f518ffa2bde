/*
 * Checks the values a temporary dictionary learns for pairs of a fine POS and a paraphrase. The
 * fixture takes the learning interface from the dictionary and builds one entry with a fine POS
 * and two paraphrases. Tests set values through the interface, delete records through the entry
 * and fine POS handles, and look at which pairs are left. A deletion has to reach pairs held under
 * a fine POS of another entry too, when that fine POS has the deleted one as its leader.
 */
#include <gtest/gtest.h>

#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lexicon/TemporaryLearning.h"

namespace pennaro {
namespace {

class Learning : public ::testing::Test {
protected:
    // The order of these members matters: each is built from one above it, and the dictionary is
    // destroyed last.
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>* learning =
        dictionary.GetLearningInterface(false);
    Entry_EX entry = dictionary.AddEntry("bank");
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX p1 = fp.AddParaphrase();
    Paraphrase_EX p2 = fp.AddParaphrase();

    bool Has(const FinePOS_EX& f, const Paraphrase_EX& p) {
        float value = 99;
        return learning->GetLearned(f, p, &value);
    }
};

TEST_F(Learning, StoresReplacesAndForgets) {
    ASSERT_NE(learning, nullptr);
    EXPECT_TRUE(learning->IsActive());
    float value = 99;
    EXPECT_FALSE(learning->GetLearned(fp, p1, &value));
    // A miss leaves the output alone, so the 99 is still there.
    EXPECT_EQ(value, 99);
    learning->SetLearned(fp, p1, 0.25f);
    EXPECT_TRUE(learning->GetLearned(fp, p1, &value));
    EXPECT_EQ(value, 0.25f);
    // New handles to the same records make the same key, so this replaces 0.25 instead of adding a
    // second value.
    learning->SetLearned(FinePOS_EX(fp), Paraphrase_EX(p1), -1.0f);
    EXPECT_TRUE(learning->GetLearned(fp, p1, &value));
    EXPECT_EQ(value, -1.0f);
    learning->Forget(fp, p2);  // not present: nothing changes
    EXPECT_TRUE(Has(fp, p1));
    learning->Forget(fp, p1);
    EXPECT_FALSE(Has(fp, p1));
    learning->SetLearned(fp, p2, 0.5f);
    learning->AttachLearningFile("/nonexistent/file");
    learning->ClearAll();
    EXPECT_FALSE(Has(fp, p2));
}

TEST_F(Learning, DeletingAFinePOSRemovesAllItsValues) {
    FinePOS_EX other = entry.AddFinePOS();
    Paraphrase_EX otherP = other.AddParaphrase();
    learning->SetLearned(fp, p1, 0.1f);
    learning->SetLearned(fp, p2, 0.2f);
    learning->SetLearned(other, otherP, 0.3f);
    entry.DeleteFinePOS(fp);
    EXPECT_FALSE(Has(fp, p1));
    EXPECT_FALSE(Has(fp, p2));
    EXPECT_TRUE(Has(other, otherP));
}

TEST_F(Learning, DeletingALeaderRemovesTheValuesItsMembersLearnedForItsParaphrases) {
    FinePOS_EX member = dictionary.AddEntry("banks").AddFinePOS();
    // The member now uses the paraphrases of its leader, so a value can be learned for it with p1
    // from another entry.
    member.SetCFLeader(fp);
    learning->SetLearned(member, p1, 0.4f);
    entry.DeleteFinePOS(fp);
    EXPECT_FALSE(Has(member, p1));
    // A size of 0 shows that no pair is left behind under some other key.
    EXPECT_EQ(static_cast<TempDict_EX_DictionaryLearningInterface*>(learning)->Size(), 0u);
}

TEST_F(Learning, DeletingAParaphraseRemovesItsValuesForEveryMember) {
    FinePOS_EX member = dictionary.AddEntry("banks").AddFinePOS();
    member.SetCFLeader(fp);
    learning->SetLearned(fp, p1, 0.1f);
    learning->SetLearned(member, p1, 0.2f);
    learning->SetLearned(member, p2, 0.3f);
    fp.DeleteParaphrase(p1);
    EXPECT_FALSE(Has(fp, p1));
    EXPECT_FALSE(Has(member, p1));
    EXPECT_TRUE(Has(member, p2));
}

TEST_F(Learning, DeletingAnotherEntrysParaphraseTouchesNoLearnedValue) {
    FinePOS_EX otherFp = dictionary.AddEntry("shore").AddFinePOS();
    Paraphrase_EX other = otherFp.AddParaphrase();
    FinePOS_EX sibling = entry.AddFinePOS();
    Paraphrase_EX siblingP = sibling.AddParaphrase();
    learning->SetLearned(otherFp, other, 0.5f);
    learning->SetLearned(sibling, siblingP, 0.6f);
    learning->SetLearned(fp, p1, 0.7f);
    fp.DeleteParaphrase(other);     // another entry's: refused
    fp.DeleteParaphrase(siblingP);  // another fine POS of the same entry: refused
    EXPECT_TRUE(Has(otherFp, other));
    EXPECT_TRUE(Has(sibling, siblingP));
    // The refused paraphrases must also still be listed under their own fine POS.
    EXPECT_EQ(otherFp.GetParaphrases().Current().GetId(), other.GetId());
    EXPECT_EQ(sibling.GetParaphrases().Current().GetId(), siblingP.GetId());
    EXPECT_TRUE(Has(fp, p1));
}

TEST_F(Learning, LearnedValuesKeepTheirEntriesAlive) {
    Entry_EX gone = dictionary.AddEntry("gone");
    FinePOS_EX f = gone.AddFinePOS();
    Paraphrase_EX p = f.AddParaphrase();
    learning->SetLearned(f, p, 0.5f);
    // A plain pointer, so that reading the count later adds no reference of its own.
    EntryRep_EX* body = gone.Body();
    dictionary.DeleteEntry(gone);
    gone = Entry_EX();
    EXPECT_EQ(body->ReferenceCount(), 4);  // f and p, and the two handles of the key
    EXPECT_TRUE(Has(f, p));
}

}  // namespace
}  // namespace pennaro
