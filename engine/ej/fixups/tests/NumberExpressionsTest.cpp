/*
 * Checks that a number and the scale word after it are joined into one Japanese number. A case
 * builds a tree, ConvertNumberExpressions edits it in place, and the printed tree is compared. On
 * success the number node takes the whole text and the scale node loses its own; trillion is the
 * exception and keeps its word. If the number, the scale or the path between them does not fit,
 * both texts stay as they were.
 */
#include "engine/ej/fixups/NumberExpressions.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ej/tree/testing/TreeNotation.h"

namespace pennaro {
namespace {

using test::PrintTree;
using TreeText = test::TreeNotation;

struct NumberCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // The part after "@" is the headword of the node's sense, and the quoted part is its Japanese
    // text.
    const char* before;
    // Headwords are not printed, whether or not the texts change.
    const char* after;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberExpressionsTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberExpressionsTest, JoinsNumberAndScale) {
    const NumberCase& c = GetParam();
    TreeText text;
    auto tree = text.Build(c.before);
    ConvertNumberExpressions(tree.get());
    EXPECT_EQ(PrintTree(tree.get()), c.after);
}

// Japanese groups digits by ten thousands, so values move to another unit: 2,500 thousand is
// 2,500,000, or 250 times 万. The scale may be reached by climbing out of a phrase or down a left
// edge, and a GONE node between is passed over, but an ADV leaf stops the search. Both nodes need
// a sense. In the twenty-byte case the text is a single digit, yet the result has all the digits,
// so they come from the headword; with 21 bytes nothing is converted.
const NumberCase kCases[] = {
    {"Thousand", "(S (DECINUMBER @2,500 \"２,５００\") (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"２５０万\") (NUMBER1000))"},
    {"ThousandWithIdeographicComma", "(S (DECINUMBER @1,000 \"１、０００\") (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"１００万\") (NUMBER1000))"},
    {"Million", "(S (DECINUMBER @2.5 \"２.５\") (NUMBER_MILLION @million \"百万\"))",
     "(S (DECINUMBER \"２５０万\") (NUMBER_MILLION))"},
    {"MillionWithSeparator", "(S (DECINUMBER @1,500 \"１,５００\") (NUMBER_MILLION @million \"百万\"))",
     "(S (DECINUMBER \"１５億\") (NUMBER_MILLION))"},
    {"Billion", "(S (DECINUMBER @1.234 \"１.２３４\") (NUMBER_BILLION @billion \"十億\"))",
     "(S (DECINUMBER \"１２.３４億\") (NUMBER_BILLION))"},
    {"TrillionKeepsItsWord", "(S (DECINUMBER @1,200 \"１,２００\") (NUMBER_TRILLION @trillion \"兆\"))",
     "(S (DECINUMBER \"１２００\") (NUMBER_TRILLION \"兆\"))"},
    {"ScaleReachedByClimbing", "(S (NP (DECINUMBER @2,500 \"２,５００\")) (NUMBER1000 @thousand \"千\"))",
     "(S (NP (DECINUMBER \"２５０万\")) (NUMBER1000))"},
    {"ScaleOnTheLeftEdge", "(S (DECINUMBER @3 \"３\") (NP (NUMBER_BILLION @billion \"十億\") (N)))",
     "(S (DECINUMBER \"３０億\") (NP (NUMBER_BILLION) (N)))"},
    {"OpaqueNodeBetween", "(S (DECINUMBER @5 \"５\") (GONE) (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"５千\") (GONE) (NUMBER1000))"},
    {"LeafBetween", "(S (DECINUMBER @5 \"５\") (ADV) (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"５\") (ADV) (NUMBER1000 \"千\"))"},
    {"ScaleWithoutSense", "(S (DECINUMBER @5 \"５\") (NUMBER1000 \"千\"))", "(S (DECINUMBER \"５\") (NUMBER1000 \"千\"))"},
    {"NumberWithoutSense", "(S (DECINUMBER \"５\") (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"５\") (NUMBER1000 \"千\"))"},
    {"RangeIsNoNumber", "(S (DECINUMBER @5-6 \"５-６\") (NUMBER1000 @thousand \"千\"))",
     "(S (DECINUMBER \"５-６\") (NUMBER1000 \"千\"))"},
    {"FractionIsNoNumber", "(S (DECINUMBER @1/2 \"１/２\") (NUMBER_MILLION @million \"百万\"))",
     "(S (DECINUMBER \"１/２\") (NUMBER_MILLION \"百万\"))"},
    {"HeadwordOfTwentyBytes", "(S (DECINUMBER @12345678901234567890 \"１\") (NUMBER_BILLION @billion \"十億\"))",
     "(S (DECINUMBER \"１２３４５６７８９０１２３４５６７兆８９００億\") (NUMBER_BILLION))"},
    {"HeadwordTooLong", "(S (DECINUMBER @123456789012345678901 \"１\") (NUMBER_BILLION @billion \"十億\"))",
     "(S (DECINUMBER \"１\") (NUMBER_BILLION \"十億\"))"},
    {"NumberAtTheTopLevel", "(DECINUMBER @5 \"５\")", "(DECINUMBER \"５\")"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NumberExpressionsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pennaro
