// The conversion codes of the bundled grammar do what their numbers stand
// for across the grammar's rules.
#include <gtest/gtest.h>

#include "engine/ej/grammar/GrammarTableFile.h"
#include "engine/ej/shaping/ConversionCodes.h"
#include "engine/ej/shaping/tests/ShapingFixture.h"

namespace pennaro::testing {
namespace {

using ShippedConversionCodesTest = NodeLeakGuard;

// Code 19 is the one case here whose tree comes back unchanged, and even it must report kApplied,
// so the result alone doesn't show that nodes moved. Codes 60, 64, 66 and 67 wrap a child in a new
// node of the same label: NP=kare becomes NP[NP=kare Nom_ga+], with the text staying on the inner
// node.
TEST_F(ShippedConversionCodesTest, Codes) {
    const auto grammar = LoadGrammarTables(PENNARO_EJ_GRAMMAR_TABLE, PENNARO_EJ_FEATURE_TABLE);
    const struct {
        std::uint16_t code;
        const char* input;
        const char* expected;
    } cases[] = {
        {19, "S[NP VP]", "S[NP VP]"},
        {1, "S[NP VP]", "S[VP NP]"},
        {2, "VP[VT01 NP ADV]", "VP[VT01 ADV NP]"},
        {3, "VP[VT01 NP ADV]", "VP[ADV NP VT01]"},
        {6, "VP[AUX VT01 NP ADV]", "VP[AUX VT01 ADV NP]"},
        {7, "VP[AUX VT01 NP ADV]", "VP[ADV NP VT01 AUX]"},
        {15, "VP[AUX VT01 NP ADV PP]", "VP[NP PP ADV VT01 AUX]"},
        {41, "VP[VT01[N] NP ADV]", "VP[VT01[N NP] ADV]"},
        {60, "S[NP=kare]", "S[NP[NP=kare Nom_ga+]]"},
        {64, "S[NP=kare VP=iku]", "S[NP=kare VP[VP=iku Nom_ga+]]"},
        {66, "S[NP=kare]", "S[NP[NP=kare Hodo+]]"},
        {67, "S[NP=kare]", "S[NP[NP=kare Dat_ni+]]"},
    };
    SentenceAnalysis analysis{TranslatorOptions()};
    // ApplyConversionCode changes the tree in place, so every case parses its own. EXPECT rather
    // than ASSERT lets a failing case still reach ReleaseTree, which the guard's node count
    // depends on.
    for (const auto& c : cases) {
        ParseTreeNode* root = ParseTree(c.input);
        EXPECT_EQ(ApplyConversionCode(root, c.code, analysis, *grammar), ConversionResult::kApplied) << c.code;
        EXPECT_EQ(TreeText(root), c.expected) << c.code;
        ParseTreeNode::ReleaseTree(root);
    }
}

}  // namespace
}  // namespace pennaro::testing
