/*
 * Checks the rewriting of contracted copula endings into an expanded romaji spelling and back,
 * driven by an ordered table of 50 rows. Normalising takes the first row whose surface ends the
 * text, swaps the ending and remembers the row's index. Denormalising prefers the remembered row
 * and otherwise takes the first whose normalised ending fits. The memory is needed because several
 * surfaces share one normalised ending, so the way back is ambiguous without it.
 */
#include "engine/ej/japanese/CopulaEndings.h"

#include <gtest/gtest.h>

#include "engine/ej/japanese/JapaneseTableRows.h"

namespace pennaro {
namespace {

TEST(CopulaEndings, TableRows) {
    // Fatal on failure, because the checks below index up to row 49.
    ASSERT_EQ(CopulaEndingTable.size(), 50u);
    EXPECT_EQ(CopulaEndingTable[0].surface, "dehanaiyouni");
    EXPECT_EQ(CopulaEndingTable[0].normalised, "dear-anaiyouni");
    EXPECT_EQ(CopulaEndingTable[7].surface, "desu");
    EXPECT_EQ(CopulaEndingTable[7].normalised, "dear-imasu");
    EXPECT_EQ(CopulaEndingTable[43].normalised, "deaQ-ta");
    EXPECT_EQ(CopulaEndingTable[49].surface, "deaQta");
    for (const auto& row : CopulaEndingTable) {
        EXPECT_GE(row.surface.size(), 2u);
        EXPECT_TRUE(row.normalised.find("dear") != std::string_view::npos ||
                    row.normalised.find("deaQ") != std::string_view::npos)
            << row.normalised;
    }
}

TEST(CopulaEndings, EveryRowRoundTripsWithItsRememberedRow) {
    for (const auto& row : CopulaEndingTable) {
        std::string text = "sizuka" + std::string(row.surface);
        RememberedCopulaRow remembered;
        ASSERT_TRUE(NormaliseCopulaEnding(text, kCopulaClassCode, remembered)) << row.surface;
        ASSERT_TRUE(remembered.has_value());
        // The row used may come before the row under test: for row 11, whose surface repeats row
        // 0, the remembered index is 0. The check therefore goes by the remembered row.
        const auto& used = CopulaEndingTable[static_cast<std::size_t>(*remembered)];
        EXPECT_TRUE(text.ends_with(used.normalised)) << row.surface;
        ASSERT_TRUE(DenormaliseCopulaEnding(text, kCopulaClassCode, remembered)) << row.surface;
        EXPECT_EQ(text, "sizuka" + std::string(row.surface));
    }
}

TEST(CopulaEndings, NormalisesByTheFirstRowThatEndsTheText) {
    RememberedCopulaRow remembered;
    std::string text = "kireidehanaiyouni";
    EXPECT_TRUE(NormaliseCopulaEnding(text, 37, remembered));
    EXPECT_EQ(text, "kireidear-anaiyouni");
    EXPECT_EQ(remembered, 0);  // row 11 repeats row 0 and is never reached

    text = "kireizyanai";
    EXPECT_TRUE(NormaliseCopulaEnding(text, 37, remembered));
    EXPECT_EQ(text, "kireidear-anai");
    // Row 17 turns zyanai into the same dear-anai that row 12 gives for dehanai, so only this
    // index tells the two apart afterwards.
    EXPECT_EQ(remembered, 17);
}

TEST(CopulaEndings, DenormalisesWithoutAMemoryByTheFirstRow) {
    std::string text = "kireidear-anai";
    EXPECT_TRUE(DenormaliseCopulaEnding(text, 37));
    EXPECT_EQ(text, "kireidehanai");  // row 12, not the zyanai the word came from

    text = "kireidear-anai";
    EXPECT_TRUE(DenormaliseCopulaEnding(text, 37, RememberedCopulaRow(17)));
    EXPECT_EQ(text, "kireizyanai");

    // A remembered row whose normalised ending does not end the text is passed over.
    text = "kireidear-u";
    EXPECT_TRUE(DenormaliseCopulaEnding(text, 37, RememberedCopulaRow(17)));
    EXPECT_EQ(text, "kireida");
}

TEST(CopulaEndings, OnlyTheVCrCodeIsTouched) {
    // Starts at 5 so that a refused class code, which leaves the memory alone, can be told from a
    // failed search, which clears it.
    RememberedCopulaRow remembered = 5;
    std::string text = "kireidesu";
    EXPECT_FALSE(NormaliseCopulaEnding(text, 34, remembered));
    EXPECT_EQ(text, "kireidesu");
    EXPECT_EQ(remembered, 5);
    text = "kireidear-imasu";
    EXPECT_FALSE(DenormaliseCopulaEnding(text, 34));
    EXPECT_EQ(text, "kireidear-imasu");
}

TEST(CopulaEndings, NoMatchForgetsTheRow) {
    RememberedCopulaRow remembered = 5;
    std::string text = "tabe";
    EXPECT_FALSE(NormaliseCopulaEnding(text, 37, remembered));
    EXPECT_EQ(text, "tabe");
    EXPECT_FALSE(remembered.has_value());
    EXPECT_FALSE(DenormaliseCopulaEnding(text, 37));
}

TEST(CopulaEndings, AZeroByteInsideTheTextIsKept) {
    // The length is explicit because construction from a plain literal would stop at the zero
    // byte. Swapping dena for dear-ana adds four bytes, hence 12 below.
    const std::string original("ka\0zdena", 8);
    std::string text = original;
    RememberedCopulaRow remembered;
    ASSERT_TRUE(NormaliseCopulaEnding(text, 37, remembered));
    EXPECT_EQ(text, std::string("ka\0zdear-ana", 12));
    ASSERT_TRUE(DenormaliseCopulaEnding(text, 37, remembered));
    EXPECT_EQ(text, original);
}

TEST(CopulaEndings, SynthesisNamesAreTheSamePair) {
    RememberedCopulaRow remembered;
    std::string text = "hondesita";
    // Despite its name the function also rewrites an affirmative ending: desita becomes
    // dear-imasita.
    EXPECT_TRUE(ExpandCopulaNegation(text, 37, remembered));
    EXPECT_EQ(text, "hondear-imasita");
    EXPECT_TRUE(ContractCopulaNegation(text, 37, remembered));
    EXPECT_EQ(text, "hondesita");
}

}  // namespace
}  // namespace pennaro
