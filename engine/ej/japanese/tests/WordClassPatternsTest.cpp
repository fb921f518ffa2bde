#include "engine/ej/japanese/WordClassPatterns.h"

#include <gtest/gtest.h>

#include "engine/ej/data/POSCodes.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

TEST(WordClassPatterns, PatternCountsPerClass) {
    const std::size_t counts[kTranslationClassCount] = {56, 1, 1, 30, 1, 2, 1};
    for (int c = 0; c < kTranslationClassCount; ++c)
        EXPECT_EQ(WordClassPatterns(c).size(), counts[c]) << c;
    EXPECT_TRUE(WordClassPatterns(-1).empty());
    EXPECT_TRUE(WordClassPatterns(7).empty());
}

TEST(WordClassPatterns, CandidatesNameTheirClassCodes) {
    for (int c = 0; c < kTranslationClassCount; ++c)
        for (const auto& pattern : WordClassPatterns(c)) {
            ASSERT_GE(pattern.candidates.size(), 1u);
            ASSERT_LE(pattern.candidates.size(), 4u);
            bool single = pattern.candidates.size() == 1;
            for (const auto& cand : pattern.candidates) {
                EXPECT_EQ(cand.codeName, JapaneseClassCodeName(cand.code)) << cand.code;
                EXPECT_EQ(cand.candidateEnding.empty(), single) << pattern.ending;
                EXPECT_EQ(cand.ending, pattern.ending);
                EXPECT_EQ(cand.boundary, pattern.boundary);
            }
        }
}

TEST(WordClassPatterns, TellingRows) {
    auto adjectival = WordClassPatterns(0);
    EXPECT_EQ(adjectival[0].ending, "i");
    EXPECT_TRUE(adjectival[0].boundary);
    EXPECT_EQ(adjectival[1].ending, Sjis("来teiru"));
    EXPECT_EQ(adjectival[7].candidates.size(), 4u);
    EXPECT_EQ(adjectival[7].candidates[3].code, 14);
    EXPECT_EQ(adjectival[7].candidates[3].replacement, Sjis("う"));
    EXPECT_EQ(adjectival[21].candidates[0].marker, " ar-");
    EXPECT_EQ(adjectival[54].candidates[0].marker, "-beki");
    EXPECT_EQ(adjectival[55].ending, "");
    EXPECT_EQ(adjectival[55].candidates[0].code, 44);

    auto verbs = WordClassPatterns(3);
    EXPECT_EQ(verbs[8].ending, Sjis("見ru"));
    EXPECT_EQ(verbs[20].candidates[1].marker, "zur-");
    EXPECT_EQ(verbs[21].candidates[0].code, 54);
    EXPECT_EQ(verbs[29].ending, "u");
    EXPECT_TRUE(verbs[29].boundary);

    auto prepositions = WordClassPatterns(5);
    EXPECT_EQ(prepositions[0].ending, "no");
    EXPECT_FALSE(prepositions[0].boundary);
    EXPECT_EQ(prepositions[0].candidates[0].baseEnding, Sjis("の"));
    EXPECT_EQ(prepositions[1].candidates[0].code, 62);
}

}  // namespace
}  // namespace pennaro
