#pragma once
// Case frames of dictionary translations applied to the Japanese-ordered
// tree. The note of a word's chosen paraphrase (its tree node's second text)
// names nodes that must stand to the left of the word; when they do, each
// group may relabel, retext or give a new form to its node or to a node
// placed next to it, e.g. "(NP :=ni :PostP)" puts the particle "ni" in the
// object's particle node. Runs before the fix-ups and the transfer rules.
#include <vector>

#include "engine/ej/fixups/EntryPattern.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

// Every node with a note, in pre-order; the word's own node never changes.
// A note that does not parse or does not match leaves the tree alone.
void ApplyEntryPatterns(ParseTreeNode* root);

// Matches the pattern leftwards from the word. bindings[k - 1] receives the
// node bound to element k (none for an optional element).
bool MatchEntryPattern(const ParseTreeNode* word, const EntryPattern& pattern,
                       std::vector<ParseTreeNode*>& bindings);

// Carries out the operations, nearest element first.
void ApplyEntryPatternOps(const EntryPattern& pattern, const std::vector<ParseTreeNode*>& bindings);

}  // namespace pennaro
