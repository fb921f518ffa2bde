#pragma once
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

// Replaces every node below the root (not the root) for which dissolve
// answers true by its children, in its place; one without children is
// removed. Children that take a dissolved node's place are tested in turn.
void DissolveBelow(ParseTreeNode* root, bool (*dissolve)(const ParseTreeNode*));

}  // namespace pennaro
