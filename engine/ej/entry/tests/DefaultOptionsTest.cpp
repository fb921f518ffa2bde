#include <gtest/gtest.h>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/DefaultOptions.h"

namespace pennaro {
namespace {

TEST(DefaultOptionsTest, SentenceFlagsReachTheAnalysis) {
    for (std::uint8_t on : {0, 1}) {
        SentenceFlags flags;
        flags.variant2Allowed = on;
        flags.variant5Allowed = static_cast<std::uint8_t>(1 - on);
        flags.firstDomainActive = on;
        SentenceAnalysis analysis{TranslatorOptions{}};
        analysis.variant2Allowed = analysis.variant5Allowed = analysis.firstDomainActive = 7;
        flags.ApplyTo(analysis);
        EXPECT_EQ(analysis.variant2Allowed, on);
        EXPECT_EQ(analysis.variant5Allowed, 1 - on);
        EXPECT_EQ(analysis.firstDomainActive, on);
    }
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
