/*
 * Checks how the domain counts of the looked-up readings add up over a sentence and how marked
 * readings of inactive domains are then removed. Most tests place readings in chart cells by hand
 * and call the counting or pruning step alone. The last one goes through a whole run, where
 * counting has to come before pruning. Counts live in the sentence analysis, so a test that counts
 * twice resets them between.
 */
#include <gtest/gtest.h>

#include "LookupFixtures.h"
#include "TestSentence.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {
namespace {

// The lookup is built from the analysis, the chart and the services, so it is declared last and
// constructed after them.
class DomainPruningTest : public ::testing::Test {
protected:
    DomainPruningTest()
        : dictionary_(MakeTemporaryDictionary()),
          sentence_({"a", "b", "c"}),
          services_(TestServices()),
          lookup_(sentence_.analysis(), chart_, services_) {
        // The tests call Add without a Run before it, so the chart has to be given its cells for
        // three tokens here.
        chart_.Reset(3);
    }

    // Makes a reading with the given domain counts. It is not placed in the chart; a test does
    // that with Add or leaves it to Run.
    FinePOS_EX Reading(const char* headword, std::vector<DomainCount> counts, bool markB0 = false) {
        const FinePOS_EX word = AddWord(dictionary_, headword);
        word.SetDomainCounts(counts);
        word.SetMarkB0(markB0);
        return word;
    }

    DomainCounts& domains() { return sentence_.analysis().domains; }

    Dictionary_EX dictionary_;
    TestSentence sentence_;
    LookupServices services_;
    Chart chart_;
    LexicalLookup lookup_;
};

// Domain 5 totals 4 and domain 6 totals 5, and both become active; domain 80 totals 1 and does
// not.
TEST_F(DomainPruningTest, OneCellAddsItsLargestCountPerDomain) {
    lookup_.Add(Reading("a", {{5, 3}, {6, 1}}), 0, 1, false);
    lookup_.Add(Reading("a", {{5, 4}}), 0, 1, false);
    lookup_.Add(Reading("b", {{6, 2}}), 1, 1, false);
    lookup_.Add(Reading("c", {{6, 2}, {80, 1}}), 2, 1, false);
    lookup_.Add(Reading("b c", {{1, -3}}), 1, 2, false);
    lookup_.CountDomains();
    EXPECT_EQ(domains().counts[4], 4);  // 3 and 4 in one cell add 4
    EXPECT_EQ(domains().counts[5], 5);  // 1 + 2 + 2 over three cells
    EXPECT_EQ(domains().counts[79], 1);
    EXPECT_EQ(domains().counts[0], 0);  // nothing below 0 is added
    EXPECT_TRUE(domains().IsActive(5));
    EXPECT_TRUE(domains().IsActive(6));
    EXPECT_FALSE(domains().IsActive(80));
}

TEST_F(DomainPruningTest, TwiceTwoInDifferentCellsMakesActive) {
    lookup_.Add(Reading("a", {{9, 2}}), 0, 1, false);
    lookup_.CountDomains();
    EXPECT_FALSE(domains().IsActive(9));
    lookup_.Add(Reading("b", {{9, 2}}), 1, 1, false);
    // Starts the second count from zero, so the 4 expected below is 2 from each of the two cells.
    domains().Reset();
    lookup_.CountDomains();
    EXPECT_EQ(domains().counts[8], 4);
    EXPECT_TRUE(domains().IsActive(9));
}

TEST_F(DomainPruningTest, BadDomainNumbersAreSkippedWithANote) {
    // Blanks the last diagnostic, so the nonempty one expected below must come from this test.
    RecordCoreDiagnostic("", "");
    lookup_.Add(Reading("a", {{81, 5}, {0, 5}, {3, 3}}), 0, 1, false);
    ASSERT_NO_THROW(lookup_.CountDomains());
    EXPECT_EQ(domains().counts[2], 3);
    EXPECT_FALSE(LastCoreDiagnostic().empty());
    ASSERT_NO_THROW(lookup_.PruneByDomain());
}

// Domain 0 in a row means that the reading gets no domain counts at all.
struct PruneCase {
    const char* name;
    bool markB0;
    int domain;  // of the reading; 4 is active
    bool taught;
    bool kept;
};

TEST_F(DomainPruningTest, PruningTable) {
    const PruneCase cases[] = {
        {"unmarked, inactive", false, 12, false, true},
        {"marked, active", true, 4, false, true},
        {"marked, inactive", true, 12, false, false},
        {"marked, no domains", true, 0, false, false},
        {"marked, inactive, taught", true, 12, true, true},
        {"marked, bad domain only", true, 81, false, false},
    };
    for (const PruneCase& c : cases) {
        chart_.Reset(3);
        domains().Reset();
        // Index 3 is domain 4. It is made active directly, so the rows test pruning without the
        // counting step.
        domains().counts[3] = 3;
        std::vector<DomainCount> counts;
        if (c.domain) counts.push_back({c.domain, 1});
        const FinePOS_EX word = Reading("a", counts, c.markB0);
        if (c.taught)
            dictionary_.GetLearningInterface(true)->SetLearned(word, word.GetParaphrases().Current(), 0.3f);
        // An unmarked reading shares the cell and survives pruning, so the cell holds two items
        // when the tested reading is kept and one when it is removed.
        lookup_.Add(AddWord(dictionary_, "a"), 0, 1, false);
        lookup_.Add(word, 0, 1, false);
        lookup_.PruneByDomain();
        EXPECT_EQ(chart_.Cell(0, 0).items.size(), c.kept ? 2u : 1u) << c.name;
    }
}

// Domain 20 gets 1 from each of the three cells and reaches 3. Domain 21 occurs twice but only in
// the cell of "c", so it adds 1 and stays inactive. Of the two marked readings of "c" the one that
// also has domain 20 is kept; its two counts identify it.
TEST_F(DomainPruningTest, RunCountsThenPrunes) {
    // Three readings of topic 20 make it active for the topic-bound word.
    Reading("a", {{20, 1}});
    Reading("b", {{20, 1}});
    Reading("c", {{20, 1}, {21, 1}}, true);
    Reading("c", {{21, 1}}, true);
    LexicalLookup lookup(sentence_.analysis(), chart_, services_);
    lookup.Run(dictionary_);
    EXPECT_EQ(domains().counts[19], 3);
    ASSERT_EQ(chart_.Cell(2, 2).items.size(), 1u);
    EXPECT_EQ(chart_.ChoiceOf(chart_.Cell(2, 2).items[0]).GetDomainCounts().size(), 2u);
}

}  // namespace
}  // namespace pennaro
