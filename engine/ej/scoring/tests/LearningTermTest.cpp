// The learning term and the learned-use step, over the in-memory
// dictionary's learning data.
#include <gtest/gtest.h>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "platform/testsupport/TestHome.h"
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

    // The same over a compiled dictionary, whose values live in a learning file.
    testing::FixtureDictionary source;
    testing::FixtureFinePOS bankPOS;
    bankPOS.pos = 22;
    for (std::uint32_t serial : {1u, 2u}) {
        testing::FixtureParaphrase paraphrase;
        paraphrase.serial = serial;
        paraphrase.target = serial == 1 ? "kishi" : "ginkou";
        bankPOS.paraphrases.push_back(paraphrase);
    }
    source.entries.push_back({"bank", {bankPOS}});
    source.keys = {{"bank", 0}};
    const Dictionary_EX compiled = testing::OpenFixtureDictionary(source);
    compiled.GetLearningInterface(false)->AttachLearningFile(
        (testing::MakeTestFolder("learning") + "/bank- Weights.xml").c_str());
    const FinePOS_EX compiledFP = compiled.Lookup("bank").Current().GetFinePOSes().Current();
    auto paraphrases = compiledFP.GetParaphrases();
    const Paraphrase_EX shore = paraphrases.Current();
    paraphrases.Advance();
    const Paraphrase_EX deposit = paraphrases.Current();
    EXPECT_FALSE(UserLearningTerm(compiledFP, deposit).learned);
    compiled.GetLearningInterface(true)->SetLearned(compiledFP, deposit, 1.0f);
    EXPECT_FLOAT_EQ(UserLearningTerm(compiledFP, deposit).value, 280.0f);
    EXPECT_FALSE(UserLearningTerm(compiledFP, shore).learned);
    compiled.GetLearningInterface(false)->AttachLearningFile(nullptr);
}

}  // namespace
}  // namespace pennaro
