/*
 * Checks the string work behind number conversion, without trees. ApplyNumberScale rewrites a
 * number's text for a given scale, and the tests after it take single steps: moving the decimal
 * point, tidying a group of digits, inserting a unit word and mapping a label name to a scale.
 * Expected texts are written in UTF-8 and converted with Sjis, because the functions work on code
 * page 932 text, where a full-width digit takes two bytes.
 */
#include "engine/ej/fixups/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

struct ScaleCase {
    const char* text;      // the number's Japanese text (UTF-8)
    // Plain ASCII digits, with separators and a decimal point where the number has them.
    const char* headword;  // the number's headword
    NumberScale scale;
    const char* expected;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.headword; }

class NumberScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(NumberScaleTest, RewritesTheNumberText) {
    const ScaleCase& c = GetParam();
    // Input and output at once: ApplyNumberScale rewrites this string in place.
    std::string text = Sjis(c.text);
    ApplyNumberScale(text, c.headword, c.scale);
    EXPECT_EQ(text, Sjis(c.expected));
}

// Zero groups disappear and smaller units follow larger ones. 1005 thousand is 1,005,000, giving
// 100万 and then 5千; 2000500 thousand is 2,000,500,000, giving 20億 and then 50万.
INSTANTIATE_TEST_SUITE_P(
    WorkedResults, NumberScaleTest,
    testing::Values(ScaleCase{"２,５００", "2,500", NumberScale::kThousand, "２５０万"},
                    ScaleCase{"１０５０", "1050", NumberScale::kThousand, "１０５万"},
                    ScaleCase{"１００５", "1005", NumberScale::kThousand, "１００万５千"},
                    ScaleCase{"２０００５００", "2000500", NumberScale::kThousand, "２０億５０万"},
                    ScaleCase{"１、０００", "1,000", NumberScale::kThousand, "１００万"},
                    ScaleCase{"５", "5", NumberScale::kThousand, "５千"},
                    ScaleCase{"１,５００", "1,500", NumberScale::kMillion, "１５億"},
                    ScaleCase{"２.５", "2.5", NumberScale::kMillion, "２５０万"},
                    ScaleCase{"１.２３４", "1.234", NumberScale::kBillion, "１２.３４億"},
                    ScaleCase{"３", "3", NumberScale::kBillion, "３０億"},
                    ScaleCase{"１２,０００", "12,000", NumberScale::kBillion, "１２兆"},
                    ScaleCase{"１,２００", "1,200", NumberScale::kTrillion, "１２００"}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ScaleNumberText, MovesFractionDigitsAndDropsLeadingZeros) {
    // The second argument is how many places the decimal point moves to the right. Missing places
    // are filled with zeros, so "2.5" moved by two becomes 250.
    EXPECT_EQ(ScaleNumberText("2.5", 2), Sjis("２５０"));
    EXPECT_EQ(ScaleNumberText("1.234", 1), Sjis("１２.３４"));
    EXPECT_EQ(ScaleNumberText("0.05", 1), Sjis("０.５"));
    EXPECT_EQ(ScaleNumberText("0.05", 2), Sjis("５"));
    // One zero must remain when every digit is zero, or the text would be empty.
    EXPECT_EQ(ScaleNumberText("000", 0), Sjis("０"));
    EXPECT_EQ(ScaleNumberText("1,500", 2), Sjis("１５００００"));
}

TEST(KeepDigitGroup, DecidesWhetherTheScaleCharacterFollows) {
    // The head is the text in front of a unit character about to be written, and its last group of
    // digits is tidied in place. Leading zeros go, so 0050 after 億 becomes 50. A group of zeros
    // after another unit is removed and the result is false, meaning that the unit is not written.
    struct Case {
        const char* head;
        bool kept;
        const char* after;
    } cases[] = {
        {"２５０", true, "２５０"},
        {"２０億００５０", true, "２０億５０"},
        {"２５０万０", false, "２５０万"},
        {"０００", false, "０００"},  // the whole head stays
        {"億", false, "億"},
        {"", false, ""},
        {"００.５", true, "０.５"},
    };
    for (const Case& c : cases) {
        std::string head = Sjis(c.head);
        EXPECT_EQ(KeepDigitGroup(head), c.kept) << c.head;
        EXPECT_EQ(head, Sjis(c.after)) << c.head;
    }
}

TEST(InsertScaleWord, LeavesShortIntegerPartsAlone) {
    std::string text = Sjis("１２.３４");
    // The word goes in front of the last four integer digits. There are only two, and the fraction
    // does not count, so nothing changes.
    InsertScaleWord(text, 4, Sjis("兆"));
    EXPECT_EQ(text, Sjis("１２.３４"));
    // With a count of 1 the word goes between the two integer digits.
    InsertScaleWord(text, 1, Sjis("万"));
    EXPECT_EQ(text, Sjis("１万２.３４"));
}

TEST(NumberScaleOfLabelName, KnowsTheEightScaleLabels) {
    EXPECT_EQ(NumberScaleOfLabelName("NUMBER1000"), NumberScale::kThousand);
    EXPECT_EQ(NumberScaleOfLabelName("#NUMBER1000"), NumberScale::kThousand);
    EXPECT_EQ(NumberScaleOfLabelName("#NUMBER_MILLION"), NumberScale::kMillion);
    EXPECT_EQ(NumberScaleOfLabelName("NUMBER_BILLION"), NumberScale::kBillion);
    EXPECT_EQ(NumberScaleOfLabelName("#NUMBER_TRILLION"), NumberScale::kTrillion);
    EXPECT_EQ(NumberScaleOfLabelName("NUMBER"), NumberScale::kNone);
    EXPECT_EQ(NumberScaleOfLabelName("NUMBER_QUADRILLION"), NumberScale::kNone);
    // One leading "#" is allowed for, but not two.
    EXPECT_EQ(NumberScaleOfLabelName("##NUMBER1000"), NumberScale::kNone);
}

}  // namespace
}  // namespace pennaro
