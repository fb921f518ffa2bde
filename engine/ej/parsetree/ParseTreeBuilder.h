#pragma once
// Takes one parse of a sentence out of its analysis graph as a parse tree,
// and settles the Japanese text of every word: the translation of the chosen
// sense, a choice the user made for the word's span, a text made up from
// the headword, or the source words of a segment.
#include <cstdint>
#include <string>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/parse/ScoreGraph.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

class ParseTreeBuilder {
public:
    ParseTreeBuilder(SentenceAnalysis& sentence, const GrammarTables& grammar);

    // The tree of the parse state's alternativeIndex when the k-best store
    // is built; otherwise (single-best mode) of the first root. None when
    // there is no such parse. The caller owns it (ParseTreeNode::ReleaseTree).
    ParseTreeNode* BuildTree();

    // The tree of the node's alternative (its codes in the store), or of its
    // first analysis without a store.
    ParseTreeNode* BuildTreeNode(const ScoreGraphNode& node, int alternative);
    // The text of a word for a sense, weighed against the word that a user
    // dictionary prefers for the word's span.
    void SetLexicalChoice(ParseTreeNode& tree, const DictionaryChoice& choice);
    // Segment leaves take their source words; what lies below them goes.
    void FinishLexicalLeaves(ParseTreeNode* tree);

    // The source words of tokens first to last in code page 932.
    std::string SourceText(std::uint16_t first, std::uint16_t last) const;

private:
    bool FollowsCodes() const;
    void SetChoiceText(ParseTreeNode& tree, const DictionaryChoice& choice);
    void FinishLeaf(ParseTreeNode& node);

    SentenceAnalysis& sentence_;
    const GrammarTables& grammar_;
};

}  // namespace pennaro
