#include "engine/ej/core/ParseState.h"

#include <stdexcept>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

ParseState::ParseState(SentenceAnalysis* analysis) : analysis_(analysis) {}

ParseState::~ParseState() {
    blocks.clear();
    ReleaseTree();
}

void ParseState::SizeStore(int alternatives) {
    const int k = alternatives;
    const int odd = k % 2;
    alternativeCount = static_cast<std::uint16_t>(k);
    elementSize = static_cast<std::uint16_t>(6 * k + 12 - 2 * odd);
    scoresOffset = static_cast<std::uint16_t>(2 * (k - odd) + 4);
    elementsPerBlock = static_cast<std::uint16_t>(kStoreBlockBytes / elementSize);
    blockCount = static_cast<std::uint16_t>(analysis_->nextId / elementsPerBlock + 1);
}

void ParseState::BuildScoreStore() {
    if (analysis_->IsSingleBest()) return;
    throw std::logic_error("ranked alternatives are not available: no k-best score store");
}

void ParseState::SetTree(ParseTreeNode* tree, TreeRelease release) {
    ReleaseTree();
    tree_ = tree;
    treeRelease_ = release;
}

void ParseState::ReleaseTree() {
    if (tree_ && treeRelease_) treeRelease_(tree_);
    tree_ = nullptr;
    treeRelease_ = nullptr;
}

}  // namespace pennaro
