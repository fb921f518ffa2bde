#pragma once
// A bracketed notation for parse trees in tests:
//   Label['][+][#rule][=text][ [children] ]
// ' primed, + inserted, #n the rule's score row, =text the Japanese text.
// Example: RC1#2[NP=hon S0[NP VP[VT01 <e>+]]]
#include <string>
#include <string_view>

#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::testing {

// Builds a tree (one root); throws std::invalid_argument on bad notation.
ParseTreeNode* ParseTree(std::string_view notation);
// Writes the root and its subtree back (rules left out).
std::string TreeText(const ParseTreeNode* root);

}  // namespace pennaro::testing
