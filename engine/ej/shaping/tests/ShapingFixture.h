#pragma once
// The fixture grammar of the shaping tests, compiled once, a guard that
// every node a test made is freed by the end, and trees written as text.
#include <string>

#include <gtest/gtest.h>

#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "engine/ej/tree/testing/TreeNotation.h"

namespace pennaro::testing {

// Rules by score row; the grammar line of each is in the .cpp.
inline constexpr std::uint16_t kRuleGapAfterSecond = 1;  // VP -> AUX VP <e>
inline constexpr std::uint16_t kRuleRelative = 2;        // RC1 -> NP S0
inline constexpr std::uint16_t kRuleObjectGap = 3;       // VP -> VT01 <e>
inline constexpr std::uint16_t kRuleNested = 4;          // ADJP -> ADJ ADV | out NCOMP(QCOMP'(1 2))
inline constexpr std::uint16_t kRuleComparative = 5;     // ADJP -> ADJ <t2>, line 18
inline constexpr std::uint16_t kRuleAuxiliaryGap = 6;    // VP -> VP <t3>, line 19
inline constexpr std::uint16_t kRuleS1 = 7;              // S -> VP NP | out 1 S1(2)
inline constexpr std::uint16_t kRuleTwoPasses = 8;       // S -> NP VP | conv 1 / 900
inline constexpr std::uint16_t kRuleRelativeNomGa = 9;   // RC1 -> NP S0 <e> | out RCOMP(1) 2 3 | conv 60@RCOMP
inline constexpr std::uint16_t kRuleTwoTargets = 10;     // NP -> NP NP | out RCOMP(1) RCOMP(2) | conv 60@RCOMP 60@RCOMP
inline constexpr std::uint16_t kRuleQuestion = 11;       // Q1 -> NP S0
inline constexpr std::uint16_t kRuleGapFirst = 12;       // VP -> <t> VT01 NP

const GrammarTables& FixtureGrammar();

// Trees bracketed, e.g. RC1#2[NP=hon S0[NP VP[VT01 <e>+]]]; the caller
// releases what ParseTree builds. Written back without rules, with the
// transfer mark ("+") that shaping puts on the nodes it inserts.
using test::ParseTree;
inline std::string TreeText(const ParseTreeNode* root) {
    return test::BracketedTree(root, {.transferMark = true});
}

class NodeLeakGuard : public ::testing::Test {
protected:
    void SetUp() override { live_ = ParseTreeNode::LiveCount(); }
    void TearDown() override { EXPECT_EQ(ParseTreeNode::LiveCount(), live_) << "nodes left over"; }

private:
    long live_ = 0;
};

}  // namespace pennaro::testing
