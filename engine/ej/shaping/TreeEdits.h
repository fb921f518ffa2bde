#pragma once
// Link edits and walks over the parse tree that shaping, gap filling and the
// conversion codes share. A detached node has no back link and no next
// sibling; it may keep its children.
#include <cstdint>
#include <vector>

#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::shaping {

// Labels shaping creates or looks for.
inline constexpr std::int32_t kLabelDe = 16;     // "<de>"
inline constexpr std::int32_t kLabelE = 18;      // "<e>"
inline constexpr std::int32_t kLabelGone = 21;   // "GONE"
inline constexpr std::int32_t kLabelAux = 9;     // "AUX"
inline constexpr std::int32_t kLabelQComp = 36;  // "QCOMP"
inline constexpr std::int32_t kLabelRComp = 41;  // "RCOMP"
inline constexpr std::int32_t kLabelS1 = 45;     // "S1"
inline constexpr std::int32_t kLabelT = 47;      // "<t>"
inline constexpr std::int32_t kLabelT2 = 48;     // "<t2>"
inline constexpr std::int32_t kLabelT3 = 49;     // "<t3>"
inline constexpr std::int32_t kLabelT4 = 50;     // "<t4>"

// Category classes the gap fillers and the head copy ask about.
inline constexpr int kClassSubordinateClause = 0;
inline constexpr int kClassMainClause = 1;
inline constexpr int kClassPhrase = 2;
inline constexpr int kClassComparativeClause = 8;
inline constexpr int kClassNominal = 12;

inline bool IsInserted(const ParseTreeNode* node) {
    return (node->labelFlags & ParseTreeNode::kTransferMark) != 0;
}

// A blank node (no texts, sense or rule) marked as inserted.
ParseTreeNode* NewInsertedNode(std::int32_t label);

// Takes the node out of its place; its following siblings close up.
void Unlink(ParseTreeNode* node);
// Puts the detached node into place's position (place's back link and next
// sibling); place is left detached with its children.
void ReplaceNode(ParseTreeNode* place, ParseTreeNode* node);
// Links the detached node before the parent's children.
void InsertFirstChild(ParseTreeNode* parent, ParseTreeNode* node);
// Frees a node and its subtree, taking it out of its place first.
void FreeNode(ParseTreeNode* node);
// Replaces the node by its children (followed by its former next sibling),
// or removes it when it has none, and frees it. Returns the node now in its
// place: its first child, else its former next sibling.
ParseTreeNode* DissolveNode(ParseTreeNode* node);

// Every node below the root (not its siblings), the root first, in pre-order.
std::vector<ParseTreeNode*> PreOrder(ParseTreeNode* root);
// The same nodes in reverse: every node after all of its descendants.
std::vector<ParseTreeNode*> ReversePreOrder(ParseTreeNode* root);
// The node after `node` in pre-order within the root's subtree, or none.
ParseTreeNode* PreOrderNext(ParseTreeNode* node, const ParseTreeNode* root);
// The first node of the root's subtree with that label, in pre-order.
ParseTreeNode* FindFirstLabelled(ParseTreeNode* root, std::int32_t label);
bool Contains(const ParseTreeNode* ancestor, const ParseTreeNode* node);

// Visits the children of `node` in pre-order, entering only inserted nodes;
// stops at and returns the first node for which visit returns true.
template <typename Visit>
ParseTreeNode* WalkInsertedRegion(ParseTreeNode* node, Visit visit) {
    std::vector<ParseTreeNode*> pending;
    ParseTreeNode* current = node->child;
    while (current != nullptr || !pending.empty()) {
        if (current == nullptr) {
            current = pending.back();
            pending.pop_back();
            continue;
        }
        if (visit(current)) return current;
        if (IsInserted(current) && current->child != nullptr) {
            if (current->next != nullptr) pending.push_back(current->next);
            current = current->child;
        } else {
            current = current->next;
        }
    }
    return nullptr;
}

}  // namespace pennaro::shaping
