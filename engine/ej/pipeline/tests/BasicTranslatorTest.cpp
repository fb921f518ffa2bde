// The basic chain: dictionary weights and options from the decoded
// preferences, linking once, replacing stages, the core's options before a
// pull, and the process-wide lock around the core.
#include <gtest/gtest.h>

#include <thread>

#include "ChainOverText.h"
#include "FixtureCore.h"
#include "engine/ej/core/FuzzySettings.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

// tables_ and prefs_ are filled from data_ in the constructor, so data_ is declared first and
// outlives them. gtest builds a new fixture for each test, so options one test changes in prefs_
// do not reach the next.
class BasicChainTest : public ::testing::Test {
protected:
    BasicChainTest() : data_(testing::MakeFixtureCore()) {
        tables_ = {data_.morphology, data_.grammar, data_.rules};
        prefs_ = DefaultDecorePrefs(data_.dictionaries);
    }

    CoreData data_;
    CoreTables tables_;
    DecorePrefs prefs_;
};

// The preferences are changed before the chain is built, since the chain takes them in its
// constructor. The expected range of 2.0 is the distance from the lowest weight, 0.0 for 10001, to
// the highest, 2.0 for 100. Dictionary 10002 lies only 0.01 above 10001, while 1 and 100 are whole
// steps away.
TEST_F(BasicChainTest, DictionaryWeightsFollowTheKindOfEachDictionary) {
    std::vector<Dictionary_EX> dictionaries;
    for (int number : {10001, 10002, 1, 100}) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        dictionary.SetDictionaryId(number);
        dictionaries.push_back(dictionary);
    }
    prefs_.dictionaries = dictionaries;
    testing::ChainOverText run(u"", prefs_, tables_);
    const DictionaryWeights& weights = run.chain.Options().dictionaryPriorities;
    EXPECT_TRUE(weights.valid);
    EXPECT_DOUBLE_EQ(weights.range, 2.0);
    const std::pair<std::uint16_t, double> expected[] = {{10001, 0.0}, {10002, 0.01}, {1, 1.0}, {100, 2.0}};
    // at() throws for a number that was given no weight, so a dictionary left out of the map fails
    // the test as well.
    for (const auto& [number, weight] : expected) EXPECT_NEAR(weights.weights.at(number), weight, 1e-9) << number;
}

TEST_F(BasicChainTest, DigitTranslationGivesTheConvertersMode) {
    const std::pair<std::int32_t, int> rows[] = {{0, DigitConverter::kFullWidth},
                                                 {1, DigitConverter::kHalfWidth},
                                                 {2, DigitConverter::kUnchanged}};
    for (const auto& [option, mode] : rows) {
        prefs_.options[kDigitTranslationOption] = option;
        testing::ChainOverText run(u"", prefs_, tables_);
        // No run is needed: applying the options is enough to set the converter's mode. Each row
        // gets a new chain because the option is read from the preferences passed at construction.
        run.chain.ApplyCoreOptions();
        EXPECT_EQ(run.chain.Digits()->GetMode(), mode) << option;
    }
}

TEST_F(BasicChainTest, RunTwiceLinksOnce) {
    testing::ChainOverText run(u"I read the book.", prefs_, tables_);
    run.chain.RunWithOptions();
    EXPECT_EQ(run.Output(), u"私は本を読む。");
    // The source has used up its pieces by now and answers Eof again, so this run adds no text. It
    // is here only to show that the links of the first run are kept.
    run.chain.Run();
    EXPECT_EQ(run.chain.LinkCount(), 1u);
    EXPECT_TRUE(run.chain.Built());
}

TEST_F(BasicChainTest, ReplacingTheTranslatorRelinks) {
    testing::ChainOverText run(u"I read the book.", prefs_, tables_);
    // Declared after run, so it is destroyed before the chain. The chain must have let go of it by
    // then, which the later SetTranslator(nullptr) sees to.
    EtoJTranslator lent(tables_);
    run.chain.SetTranslator(&lent);
    EXPECT_EQ(run.chain.Translator(), &lent);
    EXPECT_FALSE(run.chain.Built());
    // Null does not leave the place empty: Translator() then answers a new stage that is not the
    // lent one.
    run.chain.SetTranslator(nullptr);
    EtoJTranslator* fresh = run.chain.Translator();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &lent);
    run.chain.RunWithOptions();
    // Two replacements before the first run still cost one link, because linking waits for the
    // run.
    EXPECT_EQ(run.chain.LinkCount(), 1u);
    EXPECT_NE(fresh->GetProducer(), nullptr);
    EXPECT_EQ(run.Output(), u"私は本を読む。");
    // Another replacement after a run links again on the next run.
    run.chain.SetDigitConverter(nullptr);
    run.chain.Run();
    EXPECT_EQ(run.chain.LinkCount(), 2u);
}

TEST_F(BasicChainTest, CoreOptionsReachTheTranslatorAndTheFuzzySettings) {
    prefs_.flags[0] = 1;  // HonorPriority twice
    prefs_.flags[1] = 0;
    prefs_.options[kDomainTypeOption] = 1;
    prefs_.moreFlags = {1, 0, 1};  // ShowGLOMs, UseFuzzy, AllowFuzzyMatchOfAnyFormality
    prefs_.fuzzyStrength = 60;
    testing::ChainOverText run(u"", prefs_, tables_);
    run.chain.ApplyCoreOptions();
    const SentenceFlags& flags = run.chain.Translator()->OptionFlags();
    EXPECT_EQ(flags.variant2Allowed, 1);
    EXPECT_EQ(flags.variant5Allowed, 0);
    EXPECT_EQ(flags.firstDomainActive, 1);
    {
        // The fuzzy settings are one set for the whole process, so they are read under the core's
        // lock. The block releases it before the next chain applies its options.
        LinguisticCoreLock::Hold hold;
        const FuzzySettings& fuzzy = ProcessFuzzySettings();
        EXPECT_FALSE(fuzzy.enabled);
        EXPECT_TRUE(fuzzy.anyFormality);
        EXPECT_EQ(fuzzy.threshold, 60);
        EXPECT_EQ(fuzzy.mode, 4);
    }
    // A strength outside 50, 60, 70 and 85 leaves the threshold.
    prefs_.fuzzyStrength = 55;
    testing::ChainOverText other(u"", prefs_, tables_);
    other.chain.ApplyCoreOptions();
    LinguisticCoreLock::Hold hold;
    // The 60 was written by the first chain and is still there under the second, since the
    // settings belong to the process and not to a chain.
    EXPECT_EQ(ProcessFuzzySettings().threshold, 60);
}

TEST(LinguisticCoreLockTest, ReentrantOnOneThreadExclusiveAcrossThreads) {
    LinguisticCoreLock::Hold outer;
    LinguisticCoreLock::Hold inner;  // the same thread again: no wait
    // Starts as true so that the final check fails unless the thread really ran and was turned
    // away.
    bool otherGotIt = true;
    std::thread other([&] {
        // try_lock and not a Hold: this thread keeps the lock while it waits in join, so a
        // blocking wait in the other would never end.
        otherGotIt = LinguisticCoreLock::Mutex().try_lock();
        if (otherGotIt) LinguisticCoreLock::Mutex().unlock();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
}

}  // namespace
}  // namespace pennaro
