/*
 * Checks how per-domain counts and carried domains decide which domains are active, and how that
 * state is matched against dictionary readings and their translations. Domains are numbered from 1
 * while the counts are indexed from 0, so domain 7 is counted in counts[6]. Each test sets counts,
 * carried domains or the mode directly on a fresh DomainCounts, then queries it. The matching
 * tests also build readings in a temporary dictionary held by the fixture.
 */
#include "engine/ej/core/DomainCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

DomainSet SetOf(std::initializer_list<int> domains) {
    DomainSet set;
    for (int d : domains) set.Add(d);
    return set;
}

class DomainCountsTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so entries added by one test don't
    // reach another; within a test they share this dictionary.
    DomainCountsTest() : dictionary_(MakeTemporaryDictionary()) {}

    // The counts go on the reading and the domain set on its single paraphrase, so a test can give
    // the two different domains or leave the paraphrase with none.
    FinePOS_EX Reading(const std::vector<DomainCount>& counts, const DomainSet& domains = {}) {
        const FinePOS_EX finePOS = dictionary_.AddEntry("reactor").AddFinePOS();
        finePOS.SetDomainCounts(counts);
        finePOS.AddParaphrase().SetParaphraseDomains(domains);
        return finePOS;
    }

    Dictionary_EX dictionary_;
};

TEST_F(DomainCountsTest, ActiveFromThreeCountsOrCarried) {
    DomainCounts domains;
    domains.counts[4] = 2;   // domain 5
    domains.counts[5] = 3;   // domain 6
    domains.Carry(80);
    EXPECT_FALSE(domains.IsActive(5));
    EXPECT_TRUE(domains.IsActive(6));
    EXPECT_TRUE(domains.IsActive(80));
    // The active set merges both sources: 6 by its count of three, 80 by carrying alone. Domain 5,
    // one count short, stays out.
    EXPECT_EQ(domains.ActiveSet(), SetOf({6, 80}));
}

TEST_F(DomainCountsTest, NoneActive) {
    struct Row {
        const char* name;
        std::int32_t mode;
        int counted;  // domain 7's count
        int carried;  // 0: none
        bool none;
    };
    const Row rows[] = {
        {"fresh", DomainCounts::kNormalMode, 0, 0, true},
        {"counted twice", DomainCounts::kNormalMode, 2, 0, true},
        {"counted three times", DomainCounts::kNormalMode, 3, 0, false},
        {"carried", DomainCounts::kNormalMode, 0, 9, false},
        {"first-domain mode", DomainCounts::kFirstDomainMode, 0, 0, false},
    };
    for (const Row& row : rows) {
        DomainCounts domains;
        domains.mode = row.mode;
        domains.counts[6] = row.counted;
        // Domain numbers start at 1, which leaves 0 free to mean that the row carries nothing.
        if (row.carried) domains.Carry(row.carried);
        EXPECT_EQ(domains.NoneActive(), row.none) << row.name;
    }
}

TEST_F(DomainCountsTest, AddCarriedKeepsWhatWasCarried) {
    DomainCounts domains;
    domains.Carry(2);
    DomainSet wide = SetOf({33, 80});
    // Bit 20 of the third word would be domain 64 + 20 + 1 = 85. The expected set below shows that
    // such bits are dropped when the set is added.
    wide.words[2] |= 1u << 20;  // beyond domain 80
    domains.AddCarried(wide);
    EXPECT_EQ(domains.ActiveSet(), SetOf({2, 33, 80}));
    domains.Reset();
    EXPECT_TRUE(domains.NoneActive());
}

TEST_F(DomainCountsTest, ExportedHoldsTheCarriedAndTheCountedAboveTwo) {
    DomainCounts domains;
    domains.Carry(40);
    domains.counts[6] = 3;   // domain 7: above two
    domains.counts[7] = 2;   // domain 8: not
    domains.counts[79] = 9;  // domain 80, the last
    // Domain d sits in word (d - 1) / 32 at bit (d - 1) % 32. Domain 7 gives word 0 bit 6, carried
    // domain 40 gives word 1 bit 7, and domain 80 gives word 2 bit 15.
    const std::array<std::uint32_t, 3> expected{1u << 6, 1u << 7, 1u << 15};
    EXPECT_EQ(domains.Exported(), expected);
}

TEST_F(DomainCountsTest, MatchesOfReadingsAndTranslations) {
    struct Row {
        const char* name;
        std::int32_t mode;
        std::vector<DomainCount> counts;
        DomainSet translationDomains;
        bool firstDomain;
        bool active;
    };
    // Domain 4 is active (counted), domain 9 carried, domain 1 neither.
    const Row rows[] = {
        {"no domains", DomainCounts::kNormalMode, {}, {}, false, false},
        {"inactive domain", DomainCounts::kNormalMode, {{12, 5}}, SetOf({12}), false, false},
        {"counted domain", DomainCounts::kNormalMode, {{12, 1}, {4, 1}}, SetOf({12, 4}), false, true},
        {"carried domain", DomainCounts::kNormalMode, {{9, 1}}, SetOf({9}), false, true},
        {"domain 1, normal mode", DomainCounts::kNormalMode, {{1, 1}}, SetOf({1}), false, false},
        {"domain 1, first-domain mode", DomainCounts::kFirstDomainMode, {{1, 1}}, SetOf({1}), true,
         false},
        {"both", DomainCounts::kFirstDomainMode, {{1, 1}, {9, 1}}, SetOf({1, 9}), true, true},
    };
    for (const Row& row : rows) {
        DomainCounts domains;
        domains.mode = row.mode;
        domains.counts[3] = 3;
        domains.Carry(9);
        // The reading's own counts don't make a domain active: 12 with a count of 5 matches
        // nothing, while 4 with a count of 1 matches because the sentence state has it at three.
        const FinePOS_EX reading = Reading(row.counts, row.translationDomains);
        const DomainMatch ofReading = domains.MatchFinePOS(reading);
        EXPECT_EQ(ofReading.firstDomain, row.firstDomain) << row.name;
        EXPECT_EQ(ofReading.active, row.active) << row.name;
        // Either flag is enough for acceptance, so domain 1 passes in first-domain mode although
        // it is neither counted nor carried.
        EXPECT_EQ(domains.AcceptsFinePOS(reading), row.firstDomain || row.active) << row.name;
        const Paraphrase_EX translation = reading.GetParaphrases().Current();
        const DomainMatch ofTranslation = domains.MatchParaphrase(translation);
        EXPECT_EQ(ofTranslation.firstDomain, row.firstDomain) << row.name;
        EXPECT_EQ(ofTranslation.active, row.active) << row.name;
        EXPECT_EQ(domains.AcceptsParaphrase(translation), row.firstDomain || row.active) << row.name;
    }
}

TEST_F(DomainCountsTest, DomainNumbersOutsideTheRangeAreSkippedAndNoted) {
    DomainCounts domains;
    domains.counts[3] = 3;
    for (std::int32_t bad : {0, 81, -4, 1000}) {
        // Overwrites the last diagnostic, so the checks below can't pass on a message left by the
        // previous bad number.
        RecordCoreDiagnostic("", "");
        // The bad number comes first, so matching has to go on past it to find active domain 4.
        const FinePOS_EX reading = Reading({{bad, 3}, {4, 1}});
        DomainMatch match;
        ASSERT_NO_THROW(match = domains.MatchFinePOS(reading)) << bad;
        EXPECT_TRUE(match.active) << bad;
        EXPECT_NE(LastCoreDiagnostic().find("reactor"), std::string::npos) << bad;
        EXPECT_EQ(LastShortCoreDiagnostic(), "domain " + std::to_string(bad));

        EXPECT_FALSE(domains.AcceptsFinePOS(Reading({{bad, 3}}))) << bad;
    }
}

}  // namespace
}  // namespace pennaro
