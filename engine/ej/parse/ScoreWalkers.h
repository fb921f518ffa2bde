#pragma once
// The k-best store over the analysis graph: every analysis and every node
// gets the k best total scores of the parses beneath it, each with a code
// saying how it was made, and the sentence gets the k best parses of all
// its roots. The tree builder follows the codes to build any of them.
//
// Node and root codes are rank x 32 + alternative, the rank counting the
// analyses (roots) not marked dead, in list order. A binary analysis's code
// holds the left child's alternative in its low byte and the right child's
// in its high byte; a unary analysis's alternative j is its child's j.
#include <cstdint>
#include <vector>

#include "engine/ej/parse/GraphWalker.h"

namespace pennaro {

// A descending score list of at most capacity entries with a code per entry.
struct KBestList {
    float* scores;
    std::uint16_t* codes;
    int capacity;
    int count = 0;

    // Puts the value after every entry at least as large; returns its place,
    // or -1 when that place would be capacity or beyond. The last entry drops
    // out of a full list.
    int Insert(float value, std::uint16_t code);
    // Writes the terminator after the entries (the list has capacity + 1 places).
    void Terminate();
};

// The k best sums of one value of each list (both descending, each of
// nLeft and nRight scores), with codes (left position, right position << 8).
// An empty list on either side gives an empty result.
void MergeKBest(const float* left, int nLeft, const float* right, int nRight, KBestList& result);

class BaseScoreGraphWalker : public NonConstGraphWalker {
public:
    explicit BaseScoreGraphWalker(SentenceAnalysis& sentence) : NonConstGraphWalker(sentence, &sentence) {}

    void AnalysisKBest(NodeAnalysis& analysis);
    void NodeKBest(ScoreGraphNode& node);

protected:
    bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) override;
};

// A parse named by a code: the root (or the node's analysis) and the
// alternative to follow below it.
struct RootChoice {
    ScoreGraphNode* root = nullptr;
    int alternative = 0;
};
struct AnalysisChoice {
    NodeAnalysis* analysis = nullptr;
    int left = 0;   // the alternative of the left (or only) child
    int right = 0;  // the alternative of the right child
};
// The root of the parse at position index of the root lists; none when that
// position holds no parse.
RootChoice DecodeRootCode(SentenceAnalysis& sentence, int index);
// The node's analysis that its alternative follows, with the children's
// alternatives; none when the node has no such alternative.
AnalysisChoice DecodeNodeCode(SentenceAnalysis& sentence, const ScoreGraphNode& node, int alternative);

// The walk over the sentence's roots, then the root lists of its parse
// state. The store must be allocated.
void RunBaseScoreWalk(SentenceAnalysis& sentence);
// The root lists from the roots' node lists, with dead bits on the roots
// that give none of the k best.
void RootKBest(SentenceAnalysis& sentence);

}  // namespace pennaro
