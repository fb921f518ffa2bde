// A rule may name a key only when every tree its pattern matches produces
// it: a rule with an unsound key would never fire. For every rule of the
// fixture rule set and of the bundled rules, a tree that the pattern matches
// is built and its key set must hold every key the rule names.
#include <gtest/gtest.h>

#include <map>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/transfer/TransferPattern.h"
#include "engine/ej/transfer/TransferTableFile.h"
#include "engine/ej/transfer/TransferTreeKeys.h"
#include "engine/ej/transfer/tests/TransferFixture.h"
#include "engine/ej/transfer/tests/TransferTestSupport.h"

namespace pennaro {
namespace {

using namespace transfer_test_support;
using namespace transfer_test_tree;

// Whether the rule's pattern matches at some node of the tree, without
// carrying out its actions.
bool PatternMatchesSomewhere(const TransferTables& tables, const TransferRule& rule,
                             ParseTreeNode*& root) {
    TransferOptionBlock options;
    TransferRun run{tables, options, &Relations(), root, {}};
    TransferPattern pattern(run, rule);
    std::vector<ParseTreeNode*> pending{root};
    while (!pending.empty()) {
        ParseTreeNode* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next) {
            if (pattern.MatchAt(node)) return true;
            if (node->child) pending.push_back(node->child);
        }
    }
    return false;
}

void ExpectKeysSound(const TransferTables& tables, const TransferRule& rule,
                     const std::string& tree) {
    SCOPED_TRACE("rule of line " + std::to_string(rule.grammarLine) + " over " + tree);
    ParseTreeNode* root = ParseTree(tree);
    EXPECT_TRUE(PatternMatchesSomewhere(tables, rule, root));
    TransferKeySet keys;
    CollectTreeKeys(tables, &Relations(), root, keys);
    EXPECT_TRUE(TransferTables::RequiredKeysPresent(rule, keys));
    ParseTreeNode::ReleaseTree(root);
}

TEST(TransferKeyProperty, EveryFixtureRuleFiresOnATreeItMatches) {
    auto tables = transfer_fixture::Compile(transfer_fixture::kRules);
    const std::map<int, std::string> trees = {
        {2, "S[NP=hon VI01/VCk]"},
        {5, "S[DECINUMBER CMA NUMBER1000]"},
        {9, "S[NP/NAna=kiru]"},
        {11, "S[NP=ga$can>take]"},
        {13, "NP'[S[N~human]]"},
        {15, "S[S[S] VP%1abC]"},
        {19, "S[VI01=kaku$taking>take[N N]]"},
    };
    ASSERT_EQ(tables->RuleCount(), trees.size());
    for (uint32_t r = 0; r < tables->RuleCount(); ++r) {
        const TransferRule& rule = tables->Rule(r);
        auto tree = trees.find(rule.grammarLine);
        ASSERT_NE(tree, trees.end()) << rule.grammarLine;
        ExpectKeysSound(*tables, rule, tree->second);
    }
}

// Trees of the shapes the bundled rules are written for, with {F} the form
// and {W} a Japanese word that the rule's first element accepts.
const char* const kBundledShapes[] = {
    "GLOMTOP[GLOM[N/{F}={W}]]",
    "S[S0[VP[VT01/{F}={W}] Tns[Present]]]",
    "S[S0[VP[VT01/{F}={W}] Tns[Past]]]",
    "S[S0[VP[VP[VT01/{F}={W}] BE=BE]]]",
    "S[S0[VP[VP[VP[VT01/{F}={W}] NEG-ADV=nai] AUX] Tns[Present]]]",
    "S[S0[VP[VP[VP[VT01/{F}={W}] NEG-ADV=nai] AUX] Tns[Past]]]",
    "S[S0[VP[ADJP'[ADJP[ADJ/{F}={W}]] BE=BE] Tns[Present]]]",
    "S[S0[VP[ADJP'[ADJP[ADJ/{F}={W}]] BE=BE] Tns[Past]]]",
    "S[S0[VP[NP'[NP[N/{F}={W}]] BE=BE] Tns[Past]]]",
    "S[S0[VP[NP'[PRN/{F}={W}] BE=BE] Tns[Present]]]",
    "S[S0[NP'[PRN/{F}={W}] Nom=ga VP[VP[AUXCAN/{F}={W}]] Tns[Present]]]",
    "S[S0[NP'[PRN/{F}={W}] Nom=ga VP[VP[AUXCAN/{F}={W}]] Tns[Past]]]",
    "S[S0[NP'[NP[ART/{F}={W} N=hon] Acc=-wo] BE=BE] PRD QMARK EXMRK AUX/{F}={W}]",
};

std::string Replaced(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

TEST(TransferKeyProperty, EveryBundledRuleFiresOnATreeItMatches) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    ASSERT_GT(tables->RuleCount(), 0u);
    for (uint32_t r = 0; r < tables->RuleCount(); ++r) {
        const TransferRule& rule = tables->Rule(r);
        // The first element's form and text tests give the word.
        std::string form = "N", word = "書";
        const PatternElement& first = tables->Elements(rule)[0];
        for (const PatternItem& item : tables->Items(first)) {
            if (item.IsAction()) continue;
            std::string text = tables->ItemText(item);
            if (item.Kind() == transfer_test::kForm) form = Replaced(text, "*", "na");
            if (item.Kind() == transfer_test::kJapanese) word = text;
            if (item.Kind() == transfer_test::kJapaneseLike)
                word = Replaced(Replaced(text, "*", "書"), "?", "書");
        }
        bool tried = false;
        for (const char* shape : kBundledShapes) {
            std::string tree = Replaced(Replaced(shape, "{F}", form), "{W}", word);
            ParseTreeNode* root = ParseTree(tree);
            const bool matches = PatternMatchesSomewhere(*tables, rule, root);
            ParseTreeNode::ReleaseTree(root);
            if (!matches) continue;
            ExpectKeysSound(*tables, rule, tree);
            tried = true;
            break;
        }
        EXPECT_TRUE(tried) << "no shape for the rule of line " << rule.grammarLine;
    }
}

}  // namespace
}  // namespace pennaro
