// The balance, semantic and learning terms. Until they are computed they
// contribute nothing: the key keeps its zero balance fields and empty heads.
#include "engine/ej/parse/ParseScorer.h"

namespace pennaro {

float ParseScorer::Sbal(ScoreKey& key, const ScoreGraphNode*, const ScoreGraphNode*,
                        std::uint16_t) {
    key.wordsCounted = 0;
    key.shortestPart = 0;
    key.balance = 0.0f;
    return 0.0f;
}

void ParseScorer::ComputeSemantics(ScoreKey&, const ScoreGraphNode*, const ScoreGraphNode*,
                                   std::uint16_t) {
    semanticFlag_ = false;
    selection_ = 0.0f;
    distance_ = 0.0f;
    distanceFactor_ = 0.0f;
    leftCode_ = 0;
    leftDepth_ = 0;
}

float ParseScorer::Usertot(ScoreKey&) { return 0.0f; }

}  // namespace pennaro
