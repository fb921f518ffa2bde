/*
 * Loads a small lexicon text and walks the resulting dictionary, to check that fine parts of
 * speech and paraphrases come out in the order written, while entries come out sorted. It also
 * checks that a group starts with its leader.
 */
#include "engine/ej/lexsource/LexiconSourceLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pennaro {
namespace {

// The entries are written run, ran, RUN, runs, so the sorted walk differs from the text.
TEST(LexiconSourceLoaderTest, WalksInTheOrderWritten) {
    const Dictionary_EX dictionary = LoadLexiconText(
        "dictionary-id 40\n"
        "dictionary-domains 2\n"
        "entry run\n"
        "  finepos N\n"
        "    paraphrase first\n"
        "    paraphrase second\n"
        "    paraphrase third\n"
        "  finepos VI01\n"
        "  label run-v\n"
        "entry ran\n"
        "  finepos VI01\n"
        "  leader run-v\n"
        "entry RUN\n"
        "  finepos N\n"
        "  finepos VI01\n"
        "  leader run-v\n"
        "entry runs\n"
        "  finepos VI01\n"
        "  leader run-v\n");
    EXPECT_EQ(dictionary.GetDictionaryId(), 40);
    EXPECT_EQ(dictionary.GetDomains().words[0], 2u);
    std::vector<std::string> headwords;
    for (auto it = dictionary.Begin(); !it.AtEnd(); it.Advance()) headwords.push_back(it.Current().GetHeadword());
    EXPECT_EQ(headwords, (std::vector<std::string>{"ran", "run", "RUN", "runs"}));

    Entry_EX run = dictionary.Lookup("run").Current();
    // The noun is written before the verb, and the walk must give it first.
    auto fps = run.GetFinePOSes();
    FinePOS_EX noun = fps.Current();
    fps.Advance();
    FinePOS_EX verb = fps.Current();
    std::vector<std::string> targets;
    for (auto it = noun.GetParaphrases(); !it.AtEnd(); it.Advance()) targets.push_back(it.Current().GetTargetText());
    EXPECT_EQ(targets, (std::vector<std::string>{"first", "second", "third"}));
    // Members follow the leader in the order of the sorted entries.
    std::vector<std::string> group;
    // The walk starts from the leader, which is itself the first of the group. RUN joins with its
    // second fine part of speech.
    for (auto it = verb.GetCFGroup(); !it.AtEnd(); it.Advance())
        group.push_back(it.Current().GetEntry().GetHeadword());
    EXPECT_EQ(group, (std::vector<std::string>{"run", "ran", "RUN", "runs"}));
}

}  // namespace
}  // namespace pennaro
