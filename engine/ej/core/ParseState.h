#pragma once
// The parser's state and result within a sentence's analysis record: the
// current parse tree, the k-best score store of the analysis graph and the
// alternative selection made over it.
//
// The k-best store keeps one element per graph id (nodes and analyses draw
// their ids from one counter), in blocks of 64,000 bytes. An element holds
// k + 1 codes, k + 1 scores (best first, ended by a value above 1e29) and a
// flag word in its last two bytes.
#include <array>
#include <cstddef>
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
    // A value above this is no score; kNoScore ends a list.
    static constexpr float kScoreLimit = 1e29f;
    static constexpr float kNoScore = 1e30f;
    static bool IsScore(float value) { return value <= kScoreLimit; }
    // Element flags.
    static constexpr std::uint16_t kElementPinned = 0x0001;
    static constexpr std::uint16_t kElementDead = 0x0002;
    // A code is rank x 32 + alternative; ranks must fit in 11 bits.
    static constexpr int kCodeAlternatives = 32;
    static constexpr int kMaxCodeRank = 2047;

    // One element of the store, viewed in place.
    struct Element {
        std::uint16_t* codes = nullptr;  // k + 1
        float* scores = nullptr;         // k + 1
        std::uint16_t* flags = nullptr;

        bool Dead() const { return (*flags & kElementDead) != 0; }
        bool Pinned() const { return (*flags & kElementPinned) != 0; }
        void SetFlag(std::uint16_t flag, bool on) const {
            *flags = std::uint16_t(on ? (*flags | flag) : (*flags & ~flag));
        }
    };
    // Rank x 32 + alternative; a rank above 11 bits throws HitLimitException.
    static std::uint16_t MakeCode(int rank, int alternative);

    // How the graph's scores get into the store once it is allocated; the
    // graph builder sets it when it makes the roots.
    using ScoreWalk = void (*)(SentenceAnalysis&);

    explicit ParseState(SentenceAnalysis* analysis);
    ~ParseState();
    ParseState(const ParseState&) = delete;
    ParseState& operator=(const ParseState&) = delete;

    // Sets k and the store geometry from k and the analysis's next node id.
    void SizeStore(int alternatives);
    // In single-best mode there is no store and this does nothing. Otherwise
    // allocates the store for k = analysisMode (at most 20) and runs the
    // score walk. When the blocks cannot all be had (more than 800 count as
    // a failure), k is lowered step by step down to 2 until the blocks
    // obtained suffice; with fewer than 2 blocks, or no such k, the
    // allocation failure propagates.
    void BuildScoreStore();
    void SetScoreWalk(ScoreWalk walk) { scoreWalk_ = walk; }
    bool HasStore() const { return !blocks.empty(); }

    // The element of a graph id; the id must lie in the store.
    Element ElementOf(std::int32_t id);
    // The number of scores in a list of k + 1 values (those before the first
    // value above 1e29).
    int ScoreCount(const float* scores) const;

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
    // Allocates blockCount blocks; on failure returns how many it got.
    std::size_t AllocateBlocks();

    SentenceAnalysis* analysis_;
    ScoreWalk scoreWalk_ = nullptr;
    ParseTreeNode* tree_ = nullptr;
    TreeRelease treeRelease_ = nullptr;
};

}  // namespace pennaro
