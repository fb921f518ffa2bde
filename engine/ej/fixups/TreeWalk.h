#pragma once
// Walks and small edits over the parse tree shared by the entry patterns,
// the fix-ups and the number expressions.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::tree_walk {

// Labels that searches pass over: "5SKIP", "CLOSEQ", "GONE", "OPENQ".
bool IsOpaqueLabel(int label);
inline bool IsOpaque(const ParseTreeNode* node) { return IsOpaqueLabel(node->label); }

// The label's name; empty for pseudo categories and codes without a name.
std::string_view LabelName(int label);
// The form's name; empty for an index outside the form-name table.
std::string_view FormName(int formIndex);

// The headword of the entry of the node's dictionary sense; none without one.
std::optional<std::string> SenseHeadword(const ParseTreeNode* node);

// A node, then its first child, else its next sibling, else the next sibling
// of the nearest ancestor that has one.
ParseTreeNode* NextInPreOrder(const ParseTreeNode* node);

// At the top level when the node's first sibling has no parent.
inline bool IsTopLevel(const ParseTreeNode* node) { return node->Parent() == nullptr; }

// The node's next sibling, else that of the nearest ancestor that has one.
ParseTreeNode* NextToTheRight(const ParseTreeNode* node);

// The search to the right without a gap: from the node after `from`, opaque
// nodes are passed over, a failing non-opaque node is entered at its first
// child (the left edge of the constituent), a failing leaf ends the search.
template <typename Test>
ParseTreeNode* FindRightWithoutGap(const ParseTreeNode* from, Test&& test) {
    if (IsTopLevel(from)) return nullptr;
    ParseTreeNode* candidate = NextToTheRight(from);
    while (candidate != nullptr) {
        if (test(static_cast<const ParseTreeNode*>(candidate))) return candidate;
        if (IsOpaque(candidate)) {
            candidate = NextToTheRight(candidate);
        } else if (candidate->child != nullptr) {
            candidate = candidate->child;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

// A new node with nothing in it: label 0, no flags, texts or sense, and
// source positions 65,535 like the output positions.
ParseTreeNode* NewBlankNode(int label = 0);

}  // namespace pennaro::tree_walk
