/*
 * Keeps the k-best scores of the analysis graph in fixed-size blocks and holds the current parse
 * tree. BuildScoreStore works out the element layout through SizeStore, obtains the blocks, lowers
 * k when they do not suffice and only then runs the score walk. ElementOf turns a graph id into a
 * place in those blocks from the same geometry fields, so a call to SizeStore after scores are
 * stored would make them be read at the wrong places.
 */
#include "engine/ej/core/ParseState.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {

ParseState::ParseState(SentenceAnalysis* analysis) : analysis_(analysis) {}

ParseState::~ParseState() {
    blocks.clear();
    ReleaseTree();
}

// With k = 20 the 21 codes take 42 bytes, padded to 44 to align the floats; the 21 scores end at
// 128 and the element is 132 bytes long. With k = 5 the same figures are 12, 36 and 40.
void ParseState::SizeStore(int alternatives) {
    const int k = alternatives;
    const int odd = k % 2;
    alternativeCount = static_cast<std::uint16_t>(k);
    elementSize = static_cast<std::uint16_t>(6 * k + 12 - 2 * odd);
    scoresOffset = static_cast<std::uint16_t>(2 * (k - odd) + 4);
    elementsPerBlock = static_cast<std::uint16_t>(kStoreBlockBytes / elementSize);
    blockCount = static_cast<std::uint16_t>(analysis_->nextId / elementsPerBlock + 1);
}

std::uint16_t ParseState::MakeCode(int rank, int alternative) {
    if (rank < 0 || rank > kMaxCodeRank) throw HitLimitException("too many analyses to rank");
    // The alternative must stay below 32; the highest code is then 2047 x 32 + 31 = 65535, which
    // just fills 16 bits.
    return static_cast<std::uint16_t>(rank * kCodeAlternatives + alternative);
}

std::size_t ParseState::AllocateBlocks() {
    blocks.clear();
    const std::size_t wanted = std::min<std::size_t>(blockCount, kMaxStoreBlocks);
    try {
        while (blocks.size() < wanted) blocks.push_back(std::make_unique<std::byte[]>(kStoreBlockBytes));
    } catch (const std::bad_alloc&) {
        // A shortage is reported through the count, not thrown, so that BuildScoreStore can try a
        // smaller k with these blocks.
        return blocks.size();
    }
    return blocks.size();
}

void ParseState::BuildScoreStore() {
    if (analysis_->IsSingleBest()) return;
    const int k = std::clamp<int>(analysis_->analysisMode, 1, kMaxAlternatives);
    SizeStore(k);
    const std::size_t obtained = AllocateBlocks();
    if (obtained < blockCount) {
        // Fewer alternatives need smaller elements: keep what was obtained,
        // less one block, and find the largest k that fits in it.
        bool fits = false;
        if (obtained >= 2) {
            blocks.pop_back();
            for (int lower = k - 1; lower >= 2 && !fits; --lower) {
                SizeStore(lower);
                fits = blockCount <= blocks.size();
            }
        }
        if (!fits) {
            blocks.clear();
            throw std::bad_alloc();
        }
        blocks.resize(blockCount);
    }
    alternativesComputed = 0;
    pinned = 0;
    if (scoreWalk_) scoreWalk_(*analysis_);
    availableAlternatives = 1;
}

ParseState::Element ParseState::ElementOf(std::int32_t id) {
    // elementsPerBlock is 0 until SizeStore has run, so it is tested before the division.
    if (id < 0 || elementsPerBlock == 0 || std::size_t(id / elementsPerBlock) >= blocks.size())
        throw std::out_of_range("graph id outside the score store");
    std::byte* element = blocks[std::size_t(id / elementsPerBlock)].get() +
                         std::size_t(id % elementsPerBlock) * elementSize;
    Element view;
    view.codes = reinterpret_cast<std::uint16_t*>(element);
    view.scores = reinterpret_cast<float*>(element + scoresOffset);
    view.flags = reinterpret_cast<std::uint16_t*>(element + elementSize - 2);
    return view;
}

int ParseState::ScoreCount(const float* scores) const {
    int n = 0;
    while (n < alternativeCount && IsScore(scores[n])) ++n;
    return n;
}

void ParseState::SetTree(ParseTreeNode* tree, TreeRelease release) {
    // The old tree has to go first, while its own release function is still stored.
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
