/*
 * Gathers the keys that the strings of a parse tree set in the key tries, so that a rule's
 * required keys can be looked up in one set. CollectTreeKeys empties the set and walks the tree,
 * and AddNodeKeys adds the strings of one node to whatever is there. The set tells that a string
 * occurs somewhere in the tree, not at which node.
 */
#include "engine/ej/transfer/TransferTreeKeys.h"

#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/transfer/TransferSemantics.h"

namespace pennaro {
namespace {

void AddName(const TransferTables& tables, KeyTrieKind kind, const char* name,
             TransferKeySet& keys) {
    // A null name must be stopped here, because a string_view cannot be made from a null pointer.
    if (name) tables.AddKeys(kind, name, keys);
}

}  // namespace

void AddNodeKeys(const TransferTables& tables, const SemanticCodeRelations* relations,
                 const ParseTreeNode& node, TransferKeySet& keys) {
    for (std::uint16_t code : node.heads[0].codes) {
        // A zero code ends the list early; a full list has none.
        if (code == 0) break;
        AddName(tables, KeyTrieKind::SemanticCodes, SemanticAtomName(code), keys);
        // Without relations only the node's own codes set keys.
        if (relations)
            for (std::uint16_t kind : relations->KindsOf(code))
                AddName(tables, KeyTrieKind::SemanticCodes, SemanticAtomName(kind), keys);
    }
    AddName(tables, KeyTrieKind::Labels, GetCategoryName(node.label), keys);
    if (node.sense && node.sense->finePOS) {
        const FinePOS_EX& finePOS = node.sense->finePOS;
        tables.AddKeys(KeyTrieKind::EntryWords, finePOS.GetEntry().GetHeadword(), keys);
        if (FinePOS_EX leader = finePOS.GetCFLeader())
            tables.AddKeys(KeyTrieKind::GroupWords, leader.GetEntry().GetHeadword(), keys);
    }
    AddName(tables, KeyTrieKind::Forms, GetJapaneseCategoryName(node.formIndex), keys);
    tables.AddKeys(KeyTrieKind::Japanese, node.japanese, keys);
}

void CollectTreeKeys(const TransferTables& tables, const SemanticCodeRelations* relations,
                     const ParseTreeNode* root, TransferKeySet& keys) {
    keys.Clear();
    // Depth first without recursion: long sibling chains and deep fallback
    // chains must not exhaust the stack.
    std::vector<const ParseTreeNode*> pending;
    // A node with a child puts its next sibling aside and descends; at the end of a chain the
    // sibling put aside last is taken up. If A has child B and sibling C, the order is A, B, C. A
    // null root leaves the set empty.
    for (const ParseTreeNode* node = root; node != nullptr || !pending.empty();) {
        if (node == nullptr) {
            node = pending.back();
            pending.pop_back();
        }
        AddNodeKeys(tables, relations, *node, keys);
        if (node->child) {
            // Only a real sibling is stored, since a popped pointer is dereferenced at once.
            if (node->next) pending.push_back(node->next);
            node = node->child;
        } else {
            node = node->next;
        }
    }
}

}  // namespace pennaro
