/*
 * Runs a rule table over one sentence's tree. The keys of the whole tree are collected once; each
 * rule that passes the key and option filters then gets its own pattern, which is tried at node
 * after node and applied where it matches. All rules share one run record with the root, the keys
 * and the insertion count, so each rule sees the tree as the earlier ones left it.
 */
#include "engine/ej/transfer/TransferInterpreter.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/transfer/TransferPattern.h"
#include "engine/ej/transfer/TransferTreeKeys.h"

namespace pennaro {
namespace {

// Walks the tree with its own stack instead of recursion, and the root's following siblings count
// too. A label without a name is passed over.
bool HasNumberLabel(const ParseTreeNode* root) {
    std::vector<const ParseTreeNode*> pending;
    for (const ParseTreeNode* node = root; node != nullptr || !pending.empty();) {
        if (node == nullptr) {
            node = pending.back();
            pending.pop_back();
        }
        const char* name = GetCategoryName(node->label);
        if (name != nullptr && std::string_view(name).find("NUMBER") != std::string_view::npos)
            return true;
        if (node->child) {
            // Going down to the child would lose the next sibling, so it is kept for when this
            // branch ends.
            if (node->next) pending.push_back(node->next);
            node = node->child;
        } else {
            node = node->next;
        }
    }
    return false;
}

// Pre-order: a node, then its first child, else its next sibling, else the
// next sibling of the nearest ancestor that has one.
ParseTreeNode* PreOrderNext(ParseTreeNode* node) {
    if (node->child != nullptr) return node->child;
    // The climb starts with the node itself, so its own next sibling comes before those of its
    // ancestors.
    for (; node != nullptr; node = node->Parent())
        if (node->next != nullptr) return node->next;
    return nullptr;
}

ParseTreeNode* LeftmostLeaf(ParseTreeNode* node) {
    while (node->child != nullptr) node = node->child;
    return node;
}

// Post-order: after a node comes the leftmost leaf of its next sibling, else
// its parent.
ParseTreeNode* PostOrderNext(ParseTreeNode* node) {
    // A parent thus comes after all its children, which lets a bottom-up rule see them already
    // rewritten.
    return node->next != nullptr ? LeftmostLeaf(node->next) : node->Parent();
}

// The next node is worked out after the actions, from the node Apply returns. A node inserted
// right after x is therefore visited by this same scan, while one put just before x is not.
void ScanTopDown(TransferPattern& pattern, ParseTreeNode* root) {
    for (ParseTreeNode* x = root; x != nullptr; x = PreOrderNext(x))
        if (pattern.MatchAt(x)) x = pattern.Apply(x);
}

void ScanBottomUp(TransferPattern& pattern, ParseTreeNode* root) {
    for (ParseTreeNode* x = LeftmostLeaf(root); x != nullptr; x = PostOrderNext(x))
        if (pattern.MatchAt(x)) x = pattern.Apply(x);
}

}  // namespace

std::uint32_t RunRuleTable(ParseTreeNode*& root, bool fragment, const TransferTables& tables,
                           std::uint32_t ruleCount, std::uint32_t unconditionalCount,
                           const TransferOptionBlock& options,
                           const SemanticCodeRelations* relations) {
    if (root == nullptr) return 0;
    TransferRun run{tables, options, relations, root, {}};
    CollectTreeKeys(tables, relations, root, run.keys);
    ruleCount = std::min(ruleCount, tables.RuleCount());
    // The tree is searched for a number label once, at the first number rule, and that answer
    // holds for the rest of the run even if labels change later.
    bool numberModeKnown = false;
    for (std::uint32_t i = 0; i < ruleCount; ++i) {
        if (i >= unconditionalCount) {
            // The number rules come last; a tree without a number skips them all.
            if (!numberModeKnown && !HasNumberLabel(run.root)) return i;
            numberModeKnown = true;
        }
        const TransferRule& rule = tables.Rule(i);
        if (fragment && rule.elementCount > 1) continue;
        // Tested anew for each rule, because actions of earlier rules may have added keys.
        if (!TransferTables::RequiredKeysPresent(rule, run.keys)) continue;
        if (!RuleOptionsHold(rule, options)) continue;
        TransferPattern pattern(run, rule);
        if (rule.ruleFlags & kRuleBottomUp)
            ScanBottomUp(pattern, run.root);
        else
            ScanTopDown(pattern, run.root);
    }
    return ruleCount;
}

}  // namespace pennaro
