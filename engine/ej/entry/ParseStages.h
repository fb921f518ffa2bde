#pragma once
// The parse stage calls of one sentence, each a plain forward to the stage's
// own library. Without a grammar there is no parse and no tree.
#include <cstdint>

namespace pennaro {

class GrammarTables;
class SentenceAnalysis;
struct ParseTreeNode;

namespace stages {

struct ParseData {
    const GrammarTables* grammar = nullptr;
};

// The chart parser over the looked-up sentence: 0 parsed, 62 parsed by the
// fallback, 83 parsed after a limit, 81 cancelled, anything else no parse.
// The analysis's chart holds the sentence's lexical items. Analysis limits
// throw HitLimitException.
std::uint16_t ParseSentence(SentenceAnalysis& analysis, const ParseData& data);
// The k-best store over the analysis graph.
void PrepareScores(SentenceAnalysis& analysis);
// The tree of the analysis's current alternative; none when there is none.
ParseTreeNode* BuildParseTree(SentenceAnalysis& analysis, const ParseData& data);

}  // namespace stages
}  // namespace pennaro
