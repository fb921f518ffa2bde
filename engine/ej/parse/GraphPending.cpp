// Graph building steps that belong with the rest of parse scoring: the
// fallback chain, the comma penalty and single-best pruning. Until they are
// built, no fallback roots are made, no derivation is penalised and every
// analysis is kept.
#include "engine/ej/parse/GraphBuilder.h"

namespace pennaro {

void GraphBuilder::BuildFallback(ParseScorer&) {}

bool GraphBuilder::CommaPenaltyApplies(const ChartCell&, const ChartRecord&) { return false; }

ScoreGraphNode* GraphBuilder::PruneAnalyses(ScoreGraphNode* list) { return list; }

}  // namespace pennaro
