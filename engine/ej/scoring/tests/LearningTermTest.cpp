// The learning term and the learned-use step, over the in-memory
// dictionary's learning data.
#include <gtest/gtest.h>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "platform/testsupport/TestHome.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"

namespace pennaro {
namespace {

// The members are initialised in the order they are declared, and each needs an earlier one, so
// they cannot be reordered. GoogleTest builds a new fixture for each test. The two paraphrases
// share one part of speech, which lets the tests tell values of neighbouring senses apart.
class LearningTermTest : public ::testing::Test {
protected:
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>* learning = dictionary.GetLearningInterface(true);
    Entry_EX entry = dictionary.AddEntry("bank");
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX river = fp.AddParaphrase();
    Paraphrase_EX money = fp.AddParaphrase();
};

// Each step leaves 0.9975 of the distance to 1, so a hundred steps from zero reach 1 - 0.9975^100,
// about 0.2214, and a term of about 62.
TEST_F(LearningTermTest, HundredUsesFromZero) {
    ASSERT_NE(learning, nullptr);
    for (int i = 0; i < 100; ++i) {
        // Starting from 0 gives the first round a defined value, as nothing has been recorded yet.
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

// The cap matters only for input above 1: 2 would step to 1.9975 and is brought down to 1.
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

    // The neighbouring sense stays unlearned, so a value belongs to one paraphrase and not to the
    // whole part of speech.
    LearningTerm none = UserLearningTerm(fp, river);
    EXPECT_FALSE(none.learned);
    EXPECT_EQ(none.value, 0.0f);

    // The same over a compiled dictionary, whose values live in a learning file.
    testing::FixtureDictionary source;
    testing::FixtureFinePOS bankPOS;
    bankPOS.pos = 22;
    // Two senses with different serials under one part of speech, in the order in which they are
    // read back below.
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
    // Checked before anything is set, so that the 280 below can only come from the SetLearned
    // call.
    EXPECT_FALSE(UserLearningTerm(compiledFP, deposit).learned);
    compiled.GetLearningInterface(true)->SetLearned(compiledFP, deposit, 1.0f);
    EXPECT_FLOAT_EQ(UserLearningTerm(compiledFP, deposit).value, 280.0f);
    // As in the temporary dictionary, the other sense must remain unaffected.
    EXPECT_FALSE(UserLearningTerm(compiledFP, shore).learned);
    compiled.GetLearningInterface(false)->AttachLearningFile(nullptr);
}

// A user dictionary keeps its learned values in its entries, one per form:
// the term of a user entry found through the translator's dictionary set
// reads the value of that form.
TEST(LearningTermOfAUserEntry, ReadsTheValueKeptInTheEntryThroughTheDictionarySet) {
    // Declared first and so destroyed last, after the objects that work with the file inside it.
    test::ScratchFolder folder;
    ComPtr<IDispatch> object;
    OpenEJUserDictionaryFile(&object, Utf8ToWide(folder.Path() + "/BANK.MQUEJ"), 0);
    ComPtr<IUDFile> file;
    ASSERT_EQ(object.As(&file), S_OK);
    ComPtr<IUDEntryGroup> group;
    // Attach takes over the new object's reference without adding another.
    group.Attach(NewUDEntryGroup(test::NounEntry(u"bank", u"banks", u"土手")));
    ASSERT_EQ(file->AddEntry(group.Get(), nullptr), S_OK);
    Dictionary_EX user = MakeUserDictionary(object.Get(), true, testing::ShippedTables().morphology);
    // The id lets the lookups below confirm that an entry found through the set still leads back
    // to this user dictionary.
    user.SetDictionaryId(10001);
    const Dictionary_EX set = MakeRewritingComposite({user}, testing::ShippedTables());
    // Looks the word up afresh on each call and scores the first sense of its first part of
    // speech, so each check sees the current state of the dictionary.
    auto term = [&](const char* word) {
        auto found = set.Lookup(word);
        EXPECT_FALSE(found.AtEnd()) << word;
        const FinePOS_EX fp = found.Current().GetFinePOSes().Current();
        EXPECT_EQ(fp.GetEntry().GetDictionary().GetDictionaryId(), 10001) << word;
        return UserLearningTerm(fp, fp.GetParaphrases().Current());
    };
    EXPECT_FALSE(term("bank").learned);  // learning is off
    EnableUserDictionaryLearning(user, true);
    // With learning on, the entry counts as learned although its value is still 0; here the flag
    // and the value say different things.
    EXPECT_TRUE(term("bank").learned);
    EXPECT_EQ(term("bank").value, 0.0f);
    const FinePOS_EX bank = set.Lookup("bank").Current().GetFinePOSes().Current();
    // The handles come from the set but the value is stored through the user dictionary, so the
    // next check shows that both reach the same entry: 0.5 gives 140.
    user.GetLearningInterface(true)->SetLearned(bank, bank.GetParaphrases().Current(), 0.5f);
    EXPECT_FLOAT_EQ(term("bank").value, 0.5f * 280.0f);
    EXPECT_EQ(term("banks").value, 0.0f);  // the plural has its own value
}

}  // namespace
}  // namespace pennaro
