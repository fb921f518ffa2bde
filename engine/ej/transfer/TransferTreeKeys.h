#pragma once
// The sentence key set of transfer: every string of every node that a rule
// may test, walked through the key trie of its kind.
#include "engine/ej/transfer/TransferKeys.h"
#include "engine/ej/transfer/TransferTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

class SemanticCodeRelations;

// Sets the keys of one node's strings: the names of its semantic codes (the
// codes of its first head record and the codes they are kinds of), its label
// and form names, the headwords of its sense's entry and of its group
// leader's entry, and its Japanese text. Missing strings set nothing.
void AddNodeKeys(const TransferTables& tables, const SemanticCodeRelations* relations,
                 const ParseTreeNode& node, TransferKeySet& keys);

// Clears the set and fills it from the node, its subtree and its following
// siblings with theirs.
void CollectTreeKeys(const TransferTables& tables, const SemanticCodeRelations* relations,
                     const ParseTreeNode* root, TransferKeySet& keys);

}  // namespace pennaro
