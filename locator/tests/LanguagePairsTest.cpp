#include "locator/LanguagePairs.h"

#include <gtest/gtest.h>

#include "locator/TranslationEngineSpecification.h"

namespace pennaro::locator {
namespace {

TEST(LanguagePairs, VersionsCompareByNumberPartByPart) {
    struct Case {
        std::u16string a, b;
        int expected;
    };
    const Case cases[] = {
        {u"9.0", u"10.0", -1},  {u"10.0", u"9.0", 1},  {u"6.5", u"6.5", 0},  {u"6.5", u"6.10", -1},
        {u"6.5", u"6.5.1", -1}, {u"6.5", u"6.5.0", 0}, {u"06.5", u"6.5", 0}, {u"6.5a", u"6.5b", -1},
        {u"6.5", u"6.5a", -1},  {u"2", u"10", -1},     {u"", u"0", 0},       {u"beta", u"1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersionNames(c.a, c.b), c.expected)
            << std::string(c.a.begin(), c.a.end()) << " vs " << std::string(c.b.begin(), c.b.end());
    }
}

TEST(LanguagePairs, DerivedEngineNames) {
    struct Case {
        std::u16string fullName, versionIndependent, version;
    };
    const Case cases[] = {
        {u"Pennaro V6 J to E Translation Engine 6.5", u"Pennaro V6 J to E Translation Engine",
         u"6.5"},
        {u"Solo", u"Solo", u"Solo"},
        {u" 6.5", u"", u" 6.5"},
        {u"Trailing ", u"Trailing", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionIndependentNameOf(c.fullName), c.versionIndependent);
        EXPECT_EQ(MajorVersionNameOf(c.fullName), c.version);
    }
}

TEST(LanguagePairs, PivotsAreTheLanguagesBetween) {
    const auto direct =
        SplitLanguagePairs({u"French to English", u"English to Japanese", u"French to German",
                            u"German to Japanese", u"no pair here"});
    ASSERT_EQ(direct.size(), 4u);
    EXPECT_EQ(FindPivotLanguages(u"French", u"Japanese", direct),
              (std::vector<std::u16string>{u"English", u"German"}));
    EXPECT_TRUE(FindPivotLanguages(u"Japanese", u"French", direct).empty());
    EXPECT_EQ(SourceLanguageOf(u"no pair here"), u"no pair here");
    EXPECT_EQ(TargetLanguageOf(u"no pair here"), u"");
}

TEST(LanguagePairs, VersionIndependentNamesOfDirectAndCompositePairs) {
    const std::vector<std::u16string> direct = {u"Japanese to English"};
    EXPECT_EQ(MakeVersionIndependentFullName(u"Japanese to English", direct),
              u"Pennaro V6 J to E Translation Engine");
    EXPECT_EQ(MakeVersionIndependentFullName(u"French to German", direct),
              u"Pennaro V6 Composite Translation Engine[French/German]");
}

}  // namespace
}  // namespace pennaro::locator
