#include "engine/ej/entry/ParseStages.h"

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro::stages {

namespace {
constexpr std::uint16_t kNoParse = 61;
}

// Not part of the build yet: no parse, no tree.
std::uint16_t ParseSentence(SentenceAnalysis&, Chart&, const ParseData&) { return kNoParse; }
ParseTreeNode* BuildParseTree(SentenceAnalysis&, Chart&) { return nullptr; }

void PrepareScores(SentenceAnalysis& analysis) { analysis.parse.BuildScoreStore(); }

bool AllParseStagesBuilt() { return false; }

}  // namespace pennaro::stages
