// The learning interface of compiled dictionaries: a 5.0 dictionary and its
// 4.0 twin learn through files attached to them.
#include <gtest/gtest.h>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "platform/testsupport/TestHome.h"
#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/learning/LearningFile.h"
#include "engine/ej/learning/LearningKey.h"

namespace pennaro {
namespace {

// Both versions get the same headword, serials and targets and differ in nothing but the format,
// so a value learned in one can be found again in the other. The two paraphrases share one part of
// speech, which leaves the serial and the target to tell them apart.
Dictionary_EX Bank(CompiledFormatVersion version) {
    testing::FixtureDictionary d;
    d.version = version;
    testing::FixtureFinePOS finePOS;
    finePOS.pos = 22;
    for (std::uint32_t serial : {1u, 2u}) {
        testing::FixtureParaphrase paraphrase;
        paraphrase.serial = serial;
        paraphrase.target = serial == 1 ? "kishi" : "ginkou";
        finePOS.paraphrases.push_back(paraphrase);
    }
    d.entries.push_back({"bank", {finePOS}});
    d.keys = {{"bank", 0}};
    return testing::OpenFixtureDictionary(d);
}

// A single Advance moves past serial 1, so the pair holds the paraphrase with serial 2. The
// handles come from the dictionary passed in, and each version is later asked with its own.
std::pair<FinePOS_EX, Paraphrase_EX> SecondParaphrase(const Dictionary_EX& dictionary) {
    const FinePOS_EX finePOS = dictionary.Lookup("bank").Current().GetFinePOSes().Current();
    auto paraphrases = finePOS.GetParaphrases();
    paraphrases.Advance();
    return {finePOS, paraphrases.Current()};
}

TEST(CompiledLearning, BothVersionsAnswerLearnedValuesFromTheirFile) {
    const std::string path = testing::MakeTestFolder("learning") + "/bank- Weights.xml";
    const Dictionary_EX v50 = Bank(CompiledFormatVersion::k50);
    const Dictionary_EX v40 = Bank(CompiledFormatVersion::k40);
    EXPECT_NE(dynamic_cast<Dictionary_EX_50Compiled_LearningInterface*>(
                  v50.GetInterface("DictionaryLearningInterface")),
              nullptr);
    EXPECT_NE(dynamic_cast<Dictionary_EX_40Compiled_LearningInterface*>(
                  v40.GetInterface("DictionaryLearningInterface")),
              nullptr);
    // Both dictionaries attach the same path, which is what lets a value pass between them. The
    // interface is fetched with false to attach the file and must then be available with true.
    for (const Dictionary_EX& dictionary : {v50, v40}) {
        dictionary.GetLearningInterface(false)->AttachLearningFile(path.c_str());
        ASSERT_NE(dictionary.GetLearningInterface(true), nullptr);
    }
    const auto [fp50, pp50] = SecondParaphrase(v50);
    const auto [fp40, pp40] = SecondParaphrase(v40);
    // The value is set through 5.0 and read through 4.0 with no new attachment in between. A float
    // holds 0.75 exactly, so the comparisons can ask for equality.
    v50.GetLearningInterface(true)->SetLearned(fp50, pp50, 0.75f);
    float value = 0;
    EXPECT_TRUE(v40.GetLearningInterface(true)->GetLearned(fp40, pp40, &value));
    EXPECT_EQ(value, 0.75f);
    // Serial 1 was not taught, so a hit here would mean that the two paraphrases share a key.
    EXPECT_FALSE(v40.GetLearningInterface(true)->GetLearned(
        fp40, fp40.GetParaphrases().Current(), &value));

    // Null goes to both dictionaries before the file is read, so the checks below see what is left
    // on disk and not what is held in memory.
    for (const Dictionary_EX& dictionary : {v50, v40}) {
        dictionary.GetLearningInterface(false)->AttachLearningFile(nullptr);
    }
    const LearnedValues onDisk = ReadLearningFile(path).values;
    // Two dictionaries used the file, yet one record is expected. The size is asserted because
    // begin() may not be dereferenced on an empty map.
    ASSERT_EQ(onDisk.size(), 1u);
    EXPECT_EQ(onDisk.begin()->first.sourceText, u"bank");
    // The key is the serial of the second paraphrase, 2, written as text.
    EXPECT_EQ(onDisk.begin()->first.translationKey, u"2");
    EXPECT_EQ(onDisk.begin()->second, 0.75f);
}

}  // namespace
}  // namespace pennaro
