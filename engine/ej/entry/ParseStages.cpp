#include "engine/ej/entry/ParseStages.h"

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lookup/PosSegments.h"
#include "engine/ej/parse/ChartParser.h"

namespace pennaro::stages {

std::uint16_t ParseSentence(SentenceAnalysis& analysis, const ParseData& data) {
    if (data.grammar == nullptr) return kNoParse;
    ParserServices services;
    services.segmentAllowsCategory = SegmentAllowsCategory;
    ChartParser parser(analysis, *data.grammar, services);
    return parser.Run();
}

void PrepareScores(SentenceAnalysis& analysis) { analysis.parse.BuildScoreStore(); }

// Not part of the build yet: no tree.
ParseTreeNode* BuildParseTree(SentenceAnalysis&) { return nullptr; }

bool AllParseStagesBuilt() { return false; }

}  // namespace pennaro::stages
