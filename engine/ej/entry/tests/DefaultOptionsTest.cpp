#include <gtest/gtest.h>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/DefaultOptions.h"

namespace pennaro {
namespace {

TEST(DefaultOptionsTest, SpeedFallsJustShortOfTheCode) {
    const struct {
        int code;
        std::uint16_t speed;
    } rows[] = {{0, 0}, {25, 24}, {50, 49}, {75, 74}, {100, 99}};
    for (const auto& row : rows) EXPECT_EQ(SpeedOfTranslationSpeed(row.code), row.speed) << row.code;
}

TEST(DefaultOptionsTest, TheDefaultPreferenceSetDecoded) {
    const std::uint16_t numbers[] = {10001, 10002, 1, 100};
    const DefaultTranslation d = MakeDefaultTranslation(numbers);
    const TranslatorOptions& o = d.options;
    EXPECT_EQ(o.politenessCode, kPoliteStyle);
    EXPECT_EQ(o.properNounMode, 12);
    EXPECT_EQ(o.showGloms, 0);
    EXPECT_EQ(o.showArts, 0);
    EXPECT_EQ(o.searchLevel, 49);
    EXPECT_EQ(o.scoreLevel, 20);
    EXPECT_FLOAT_EQ(o.userWeight, 0.022f);
    EXPECT_EQ(o.styleCode, 41);
    EXPECT_EQ(o.styleSwitches, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(o.digitMode, 0);
    EXPECT_EQ(o.optionValues, (std::array<std::int32_t, 28>{}));
    for (int k = 0; k < 20; ++k) EXPECT_EQ(o.optionSwitches[k], k <= 9 ? 1 : 0) << k;
    // User dictionaries weigh least, then the system, then the technical one.
    EXPECT_TRUE(o.dictionaryPriorities.valid);
    EXPECT_DOUBLE_EQ(o.dictionaryPriorities.range, 2.0);
    EXPECT_NEAR(o.dictionaryPriorities.GetWeight(10002), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(o.dictionaryPriorities.GetWeight(1), 1.0);

    SentenceAnalysis analysis(o);
    analysis.variant2Allowed = analysis.variant5Allowed = analysis.firstDomainActive = 0;
    d.flags.ApplyTo(analysis);
    EXPECT_EQ(analysis.variant2Allowed, 1);
    EXPECT_EQ(analysis.variant5Allowed, 1);
    EXPECT_EQ(analysis.firstDomainActive, 1);
}

TEST(DefaultOptionsTest, PolitenessKeywordsIgnoreCase) {
    EXPECT_EQ(PolitenessCodeOf("da"), kPlainStyle);
    EXPECT_EQ(PolitenessCodeOf("Desu"), kPoliteStyle);
    EXPECT_EQ(PolitenessCodeOf("DEARU"), kWrittenStyle);
    EXPECT_EQ(PolitenessCodeOf("dearuu"), std::nullopt);
    EXPECT_EQ(PolitenessCodeOf(""), std::nullopt);
}

}  // namespace
}  // namespace pennaro
