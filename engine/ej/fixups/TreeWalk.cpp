/*
 * Moves through the parse tree by child, next and parent links, looks up names and headwords, and
 * makes blank nodes. The walks do not remember where they began, so a start inside the tree runs
 * on past its own subtree to the tree's end.
 */
#include "engine/ej/fixups/TreeWalk.h"

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"

namespace pennaro::tree_walk {

bool IsOpaqueLabel(int label) { return label == 1 || label == 13 || label == 21 || label == 28; }

std::string_view LabelName(int label) {
    if (label >= kFirstUnlistedCategory) return {};
    const char* name = GetCategoryName(label);
    return name ? std::string_view(name) : std::string_view();
}

std::string_view FormName(int formIndex) {
    const char* name = GetJapaneseCategoryName(formIndex);
    return name ? std::string_view(name) : std::string_view();
}

std::optional<std::string> SenseHeadword(const ParseTreeNode* node) {
    if (!node->sense || !node->sense->finePOS) return std::nullopt;
    return node->sense->finePOS.GetEntry().GetHeadword();
}

ParseTreeNode* NextInPreOrder(const ParseTreeNode* node) {
    if (node->child != nullptr) return node->child;
    return NextToTheRight(node);
}

ParseTreeNode* NextToTheRight(const ParseTreeNode* node) {
    // Climbing from the node skips its own children; null in gives null out.
    for (; node != nullptr; node = node->Parent())
        if (node->next != nullptr) return node->next;
    return nullptr;
}

ParseTreeNode* NewBlankNode(int label) {
    // The node belongs to no tree until the caller links it in.
    auto* node = new ParseTreeNode;
    node->label = label;
    node->outputStart = -1;
    node->outputEnd = -1;
    node->sourceStart = 0xFFFF;
    node->sourceEnd = 0xFFFF;
    return node;
}

}  // namespace pennaro::tree_walk
