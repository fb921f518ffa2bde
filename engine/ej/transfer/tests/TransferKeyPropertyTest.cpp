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

TEST(TransferKeyProperty, EveryBundledRuleFiresOnATreeItMatches) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    ASSERT_GT(tables->RuleCount(), 0u);
    for (uint32_t r = 0; r < tables->RuleCount(); ++r) {
        const TransferRule& rule = tables->Rule(r);
        // The bundled rules test one word by its form (and that it has a text).
        std::string form;
        for (const PatternElement& element : tables->Elements(rule))
            for (const PatternItem& item : tables->Items(element))
                if (!item.IsAction() && item.Kind() == transfer_test::kForm)
                    form = tables->ItemText(item);
        ASSERT_FALSE(form.empty()) << "rule of line " << rule.grammarLine;
        ExpectKeysSound(*tables, rule, "GLOMTOP[GLOM[N/" + form + "=書]]");
    }
}

}  // namespace
}  // namespace pennaro
