// Dissolving nodes that only structure the parser's output: pseudo nodes of
// the fallback chain, and (from ShapeTree) the grammar's '@' helper nodes.
#include "engine/ej/shaping/NodeDissolving.h"

#include "engine/ej/shaping/TreeEdits.h"
#include "engine/ej/shaping/TreeShaping.h"

namespace pennaro {

void DissolveBelow(ParseTreeNode* root, bool (*dissolve)(const ParseTreeNode*)) {
    if (root == nullptr) return;
    // Explicit work list: fallback chains can nest deeper than the stack allows.
    std::vector<ParseTreeNode*> parents{root};
    while (!parents.empty()) {
        ParseTreeNode* parent = parents.back();
        parents.pop_back();
        ParseTreeNode* node = parent->child;
        while (node != nullptr) {
            if (dissolve(node)) {
                node = shaping::DissolveNode(node);
            } else {
                parents.push_back(node);
                node = node->next;
            }
        }
    }
}

void RemovePseudoNodes(ParseTreeNode* root) {
    DissolveBelow(root, [](const ParseTreeNode* node) { return node->label >= ParseTreeNode::kPseudoCategory; });
}

}  // namespace pennaro
