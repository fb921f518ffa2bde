/*
 * Link surgery and walks on the parse tree, where a first child's back link names its parent and a
 * later child's names the sibling before it. The edits join the neighbours first and then clear
 * the removed node's own back and next links, leaving its children on it, so it can be placed
 * again or released. The walks climb through Parent() instead of recursing, so deep trees cost no
 * call stack.
 */
#include "engine/ej/shaping/TreeEdits.h"

#include <algorithm>

namespace pennaro::shaping {

ParseTreeNode* NewInsertedNode(std::int32_t label) {
    auto* node = new ParseTreeNode;
    node->label = label;
    node->labelFlags = ParseTreeNode::kTransferMark;
    return node;
}

void Unlink(ParseTreeNode* node) {
    ParseTreeNode::RelinkBack(node, node->next);
    node->back = nullptr;
    node->next = nullptr;
}

void ReplaceNode(ParseTreeNode* place, ParseTreeNode* node) {
    ParseTreeNode::RelinkBack(place, node);
    // Must come before place's links are cleared, since it still reads place->next.
    ParseTreeNode::SetNext(node, place->next);
    place->back = nullptr;
    place->next = nullptr;
}

void InsertFirstChild(ParseTreeNode* parent, ParseTreeNode* node) {
    ParseTreeNode::SetNext(node, parent->child);
    ParseTreeNode::SetFirstChild(parent, node);
}

void FreeNode(ParseTreeNode* node) {
    if (node == nullptr) return;
    Unlink(node);
    ParseTreeNode::ReleaseTree(node);
}

ParseTreeNode* DissolveNode(ParseTreeNode* node) {
    ParseTreeNode* children = node->child;
    if (children == nullptr) {
        ParseTreeNode* next = node->next;
        FreeNode(node);
        return next;
    }
    // Cut the children off first: ReleaseTree frees whatever still hangs below the node.
    node->child = nullptr;
    ParseTreeNode* last = children;
    while (last->next != nullptr) last = last->next;
    // Dissolving X in P[A X[B C] D] makes A point to B and C to D, giving P[A B C D], and returns
    // B.
    ParseTreeNode::RelinkBack(node, children);
    ParseTreeNode::SetNext(last, node->next);
    node->back = nullptr;
    node->next = nullptr;
    ParseTreeNode::ReleaseTree(node);
    return children;
}

std::vector<ParseTreeNode*> PreOrder(ParseTreeNode* root) {
    std::vector<ParseTreeNode*> nodes;
    for (ParseTreeNode* node = root; node != nullptr; node = PreOrderNext(node, root)) nodes.push_back(node);
    return nodes;
}

std::vector<ParseTreeNode*> ReversePreOrder(ParseTreeNode* root) {
    std::vector<ParseTreeNode*> nodes = PreOrder(root);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

ParseTreeNode* PreOrderNext(ParseTreeNode* node, const ParseTreeNode* root) {
    if (node->child != nullptr) return node->child;
    // In S[NP[N] VP], N has no next, so the climb reaches NP and yields VP. Stopping at the root
    // keeps the root's own siblings out of the walk.
    while (node != nullptr && node != root) {
        if (node->next != nullptr) return node->next;
        node = node->Parent();
    }
    return nullptr;
}

ParseTreeNode* FindFirstLabelled(ParseTreeNode* root, std::int32_t label) {
    for (ParseTreeNode* node = root; node != nullptr; node = PreOrderNext(node, root))
        if (node->label == label) return node;
    return nullptr;
}

bool Contains(const ParseTreeNode* ancestor, const ParseTreeNode* node) {
    // A node counts as containing itself.
    for (; node != nullptr; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace pennaro::shaping
