// The learning term and the learned-use step, over the in-memory
// dictionary's learning data.
#include <gtest/gtest.h>

#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/scoring/LearningTerm.h"

namespace pennaro {
namespace {

class LearningTermTest : public ::testing::Test {
protected:
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>* learning = dictionary.GetLearningInterface(true);
    Entry_EX entry = dictionary.AddEntry("bank");
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX river = fp.AddParaphrase();
    Paraphrase_EX money = fp.AddParaphrase();
};

TEST_F(LearningTermTest, HundredUsesFromZero) {
    ASSERT_NE(learning, nullptr);
    for (int i = 0; i < 100; ++i) {
        float w = 0;
        learning->GetLearned(fp, money, &w);
        learning->SetLearned(fp, money, LearnedUseWeight(w));
    }
    float w = 0;
    ASSERT_TRUE(learning->GetLearned(fp, money, &w));
    EXPECT_NEAR(w, 0.2214f, 5e-5);
    LearningTerm term = UserLearningTerm(fp, money);
    EXPECT_TRUE(term.learned);
    EXPECT_NEAR(term.value, w * 280.0f, 1e-3);
}

TEST_F(LearningTermTest, StepIsCappedAtOne) {
    EXPECT_FLOAT_EQ(LearnedUseWeight(0), 0.0025f);
    EXPECT_FLOAT_EQ(LearnedUseWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(LearnedUseWeight(2), 1.0f);
}

TEST_F(LearningTermTest, LearnedValueOneAndNothingLearned) {
    learning->SetLearned(fp, money, 1.0f);
    LearningTerm term = UserLearningTerm(fp, money);
    EXPECT_TRUE(term.learned);
    EXPECT_FLOAT_EQ(term.value, 280.0f);
    // With the lowest user weight the node gains 0.0088 x 280.
    EXPECT_NEAR(0.0088f * term.value, 2.464f, 1e-4);

    LearningTerm none = UserLearningTerm(fp, river);
    EXPECT_FALSE(none.learned);
    EXPECT_EQ(none.value, 0.0f);
}

}  // namespace
}  // namespace pennaro
