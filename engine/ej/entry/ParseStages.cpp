#include "engine/ej/entry/ParseStages.h"

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lookup/PosSegments.h"
#include "engine/ej/parse/ChartParser.h"
#include "engine/ej/parsetree/ParseTreeBuilder.h"

namespace pennaro::stages {

std::uint16_t ParseSentence(SentenceAnalysis& analysis, const ParseData& data) {
    if (data.grammar == nullptr) return kNoParse;
    ParserServices services;
    services.segmentAllowsCategory = SegmentAllowsCategory;
    ChartParser parser(analysis, *data.grammar, services);
    return parser.Run();
}

void PrepareScores(SentenceAnalysis& analysis) { analysis.parse.BuildScoreStore(); }

ParseTreeNode* BuildParseTree(SentenceAnalysis& analysis, const ParseData& data) {
    if (data.grammar == nullptr) return nullptr;
    ParseTreeBuilder builder(analysis, *data.grammar);
    return builder.BuildTree();
}

}  // namespace pennaro::stages
