#include "engine/ej/shaping/TreeEdits.h"

namespace pennaro::shaping {

ParseTreeNode* NewInsertedNode(std::int32_t label) {
    auto* node = new ParseTreeNode;
    node->label = label;
    node->labelFlags = ParseTreeNode::kTransferMark;
    return node;
}

void Unlink(ParseTreeNode* node) {
    ParseTreeNode* back = node->back;
    ParseTreeNode* next = node->next;
    if (back != nullptr) {
        if (back->child == node) {
            back->child = next;
        } else {
            back->next = next;
        }
    }
    if (next != nullptr) next->back = back;
    node->back = nullptr;
    node->next = nullptr;
}

void ReplaceNode(ParseTreeNode* place, ParseTreeNode* node) {
    ParseTreeNode* back = place->back;
    ParseTreeNode* next = place->next;
    node->back = back;
    if (back != nullptr) {
        if (back->child == place) {
            back->child = node;
        } else {
            back->next = node;
        }
    }
    node->next = next;
    if (next != nullptr) next->back = node;
    place->back = nullptr;
    place->next = nullptr;
}

void InsertFirstChild(ParseTreeNode* parent, ParseTreeNode* node) {
    node->next = parent->child;
    if (node->next != nullptr) node->next->back = node;
    parent->child = node;
    node->back = parent;
}

void InsertAfter(ParseTreeNode* cursor, ParseTreeNode* node) {
    ParseTreeNode::SetNext(node, cursor->next);
    ParseTreeNode::SetNext(cursor, node);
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
    node->child = nullptr;
    children->back = nullptr;
    ParseTreeNode* last = children;
    while (last->next != nullptr) last = last->next;
    ParseTreeNode* back = node->back;
    ParseTreeNode* next = node->next;
    children->back = back;
    if (back != nullptr) {
        if (back->child == node) {
            back->child = children;
        } else {
            back->next = children;
        }
    }
    ParseTreeNode::SetNext(last, next);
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

ParseTreeNode* PreOrderNext(ParseTreeNode* node, const ParseTreeNode* root) {
    if (node->child != nullptr) return node->child;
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
    for (; node != nullptr; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace pennaro::shaping
