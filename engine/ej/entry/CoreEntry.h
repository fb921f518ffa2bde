#pragma once
// The core's entry operations after the parse: the transfer of a sentence's
// tree on the fragment path or the full path, in their fixed order.
#include <cstdint>

namespace pennaro {

class GrammarTables;
class SentenceAnalysis;
class TransferTables;
struct ParseTreeNode;

// What transfer reads besides the tree and the analysis.
struct TransferData {
    const GrammarTables* grammar = nullptr;
    const TransferTables* rules = nullptr;
};

// Releases the tree that holds the node at its top level, nodes that
// transfer put before the node included. The parse state releases its tree
// with it, since it holds the root the tree builder made.
void ReleaseTransferredTree(ParseTreeNode* node);

// Without grouping marks shown, every GLOM node of the tree (children and
// following siblings, recursively) gets "∥" as its Japanese text.
void HideGlomText(ParseTreeNode* root, std::uint8_t showGloms);

// Entry patterns, fix-ups, transfer rules and number expressions; always true.
bool TransferTree(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data);

// The fragment path when the parse fell back to fragments (the analysis has
// fallbackUsed), otherwise the full path: pseudo nodes removed, the tree
// shaped, gaps filled, both conversion-code passes, then TransferTree.
// Transfer may put a new node before the root: root follows it.
void TransferSentence(ParseTreeNode*& root, SentenceAnalysis& analysis, const TransferData& data);

}  // namespace pennaro
