// A rule may name a key only when every tree its pattern matches produces
// it: a rule with an unsound key would never fire. For every rule of the
// fixture rule set and of the bundled rules, a tree that the pattern matches
// is built and its key set must hold every key the rule names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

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

std::string Replaced(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// The first form name a form pattern matches ("NA*" gives NAna, "V*" VCb).
std::string FormMatching(const std::string& pattern) {
    if (pattern.find('*') == std::string::npos) return pattern;
    const std::string prefix = pattern.substr(0, pattern.find('*'));
    for (const char* const* name = JapaneseCategoryNames() + 2; *name != nullptr; ++name)
        if (std::string_view(*name).starts_with(prefix) && std::string_view(*name).find(' ') == std::string_view::npos)
            return *name;
    return Replaced(pattern, "*", "na");
}

// A tree that a bundled rule's pattern matches, made from the rule's own
// tests: each element a leaf after the one before (a leaf of label, form,
// text, word slot, semantic atom, entry and group leader as the element
// asks), inside the ancestors it names.
std::string TreeOf(const TransferTables& tables, const TransferRule& rule) {
    std::string tree = "S[";
    for (const PatternElement& element : tables.Elements(rule)) {
        std::string label = "N", form, word, slot, atom, entry, leader;
        std::vector<std::string> wrappers;
        for (const PatternItem& item : tables.Items(element)) {
            if (item.IsAction()) continue;
            const std::string text = tables.ItemText(item);
            switch (item.Kind()) {
                // Any label at all keeps the leaf's own.
                case transfer_test::kLabel: label = text == "*" ? label : Replaced(text, "*", ""); break;
                case transfer_test::kForm: form = FormMatching(text); break;
                // Texts are stored in code page 932; the tree is written in UTF-8.
                case transfer_test::kJapanese: word = test::Utf8(text); break;
                case transfer_test::kJapaneseLike:
                    word = Replaced(Replaced(test::Utf8(text), "*", "書"), "?", "書");
                    break;
                case transfer_test::kWordSlot: slot = Replaced(text, "*", "1"); break;
                case transfer_test::kEntryWord: entry = Replaced(text, "*", "a"); break;
                case transfer_test::kGroupWord: leader = Replaced(text, "*", "a"); break;
                case transfer_test::kSemantic:
                    // The description's atom (its last word), unless negated.
                    if (text.find('-') == std::string::npos) atom = text.substr(text.rfind(' ') + 1);
                    break;
                case transfer_test::kFirstIn:
                case transfer_test::kLastIn: wrappers.push_back(text); break;
                case transfer_test::kAncestors:
                case transfer_test::kAncestorsToo:
                    for (size_t at = 0, end; at < text.size(); at = end + 1) {
                        end = std::min(text.find(' ', at), text.size());
                        wrappers.push_back(text.substr(at, end - at));
                    }
                    break;
                default: break;
            }
        }
        std::string leaf = label + (form.empty() ? "" : "/" + form) + (word.empty() ? "" : "=" + word) +
                           (slot.empty() ? "" : "%" + slot) + (atom.empty() ? "" : "~" + atom);
        // A sense of the entry asked for, in the group of the leader asked for.
        if (!entry.empty() || !leader.empty())
            leaf += "$" + (entry.empty() ? leader : entry) + (leader.empty() ? "" : ">" + leader);
        for (const std::string& wrapper : wrappers) leaf = wrapper + "[" + leaf + "]";
        tree += (tree.back() == '[' ? "" : " ") + leaf;
    }
    return tree + "]";
}

TEST(TransferKeyProperty, EveryBundledRuleFiresOnATreeItMatches) {
    auto tables = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    ASSERT_GT(tables->RuleCount(), 0u);
    for (uint32_t r = 0; r < tables->RuleCount(); ++r)
        ExpectKeysSound(*tables, tables->Rule(r), TreeOf(*tables, tables->Rule(r)));
}

}  // namespace
}  // namespace pennaro
