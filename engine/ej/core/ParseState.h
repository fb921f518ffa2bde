#pragma once
// The parser's state and result within a sentence's analysis record: the
// current parse tree, the k-best score store of the analysis graph and the
// alternative selection made over it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pennaro {

class SentenceAnalysis;
struct ParseTreeNode;

class ParseState {
public:
    static constexpr int kMaxAlternatives = 20;
    static constexpr std::size_t kStoreBlockBytes = 64000;
    static constexpr std::uint16_t kMaxStoreBlocks = 800;

    explicit ParseState(SentenceAnalysis* analysis);
    ~ParseState();
    ParseState(const ParseState&) = delete;
    ParseState& operator=(const ParseState&) = delete;

    // Sets k and the store geometry from k and the analysis's next node id.
    void SizeStore(int alternatives);
    // In single-best mode there is no store and this does nothing.
    void BuildScoreStore();

    // The tree of the current alternative, released with the function given
    // by whoever built it.
    using TreeRelease = void (*)(ParseTreeNode*);
    void SetTree(ParseTreeNode* tree, TreeRelease release);
    ParseTreeNode* Tree() const { return tree_; }
    void ReleaseTree();

    SentenceAnalysis* Analysis() const { return analysis_; }

    std::uint8_t unused = 0;
    std::uint8_t alternativesComputed = 0;
    std::uint16_t alternativeCount = 0;
    // Store geometry.
    std::uint16_t elementSize = 0;
    std::uint16_t scoresOffset = 0;
    std::uint16_t elementsPerBlock = 0;
    std::uint16_t blockCount = 0;
    std::vector<std::unique_ptr<std::byte[]>> blocks;

    std::uint8_t extentSelected = 0;
    std::int16_t selectedStart = -1;
    std::int16_t selectedEnd = -1;
    std::uint8_t treeState = 0;
    std::int16_t selectedOutputStart = -1;
    std::int16_t selectedOutputEnd = -1;
    std::int16_t alternativeIndex = 0;
    // (start, end) pairs of source byte offsets, start in the low half.
    std::vector<std::uint32_t> extentPairs;
    std::uint16_t availableAlternatives = 0;
    std::array<std::uint16_t, kMaxAlternatives> rootCodes{};
    std::array<float, kMaxAlternatives + 1> rootScores{};
    std::uint8_t pinned = 0;
    std::array<std::uint16_t, kMaxAlternatives> rootPositions{};

private:
    SentenceAnalysis* analysis_;
    ParseTreeNode* tree_ = nullptr;
    TreeRelease treeRelease_ = nullptr;
};

}  // namespace pennaro
