#pragma once
// The alignment records of a tree that output has written: one per node that
// stands for a dictionary word and produced output over some source text.
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

class Chart;
class SentenceAnalysis;
struct ParseTreeNode;

// In tree pre-order (a node, its subtree, its following siblings). The chart
// gives the remembered choices of the nodes whose sense was stored in their
// cell; without it those nodes report their own sense.
std::vector<AlignmentRecord> CollectAlignment(const ParseTreeNode* root,
                                              const SentenceAnalysis& analysis,
                                              const Chart* chart);

// The byte length of a translation's dictionary form in the canonical romaji
// spelling, whatever spelling the dictionary used.
int DictionaryWordLength(const ParseTreeNode& node, const Paraphrase_EX& paraphrase,
                         const SentenceAnalysis& analysis);

}  // namespace pennaro
