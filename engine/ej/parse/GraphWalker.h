#pragma once
// A depth-first walk over the analysis graph from its roots. At four points
// of every node (entry, before each analysis, after each analysis's
// children, after all analyses) the walker's Visit is told how the node's
// source extent relates to the walk's target extent. Children are finished
// before their parents' later phases, and a node shared by several parents
// is visited once per walk.
//
// The walk keeps its own path of at most 400 nodes instead of recursing on
// the thread's stack; a deeper path throws HitLimitException.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ej/core/ParseState.h"
#include "engine/ej/parse/ScoreGraph.h"

namespace pennaro {

enum class ExtentRelation : std::uint8_t {
    Disjoint = 1,             // no common byte position
    Overlapping = 2,          // neither contains the other
    ContainsWithScore = 3,    // the node contains the target and has a score
    ContainsWithoutScore = 4, // the node contains the target and has none
    Same = 5,
    Inside = 6,               // the target contains the node
};

// The relation of a node's extent (a, c) to the target (b, d); hasScore is
// asked only when the node strictly contains the target.
template <typename HasScore>
ExtentRelation RelateExtents(std::uint16_t a, std::uint16_t c, std::uint16_t b, std::uint16_t d,
                             HasScore hasScore) {
    const auto contains = [&] {
        return hasScore() ? ExtentRelation::ContainsWithScore : ExtentRelation::ContainsWithoutScore;
    };
    if (b < a) {
        if (d >= c) return ExtentRelation::Inside;
        return a < d ? ExtentRelation::Overlapping : ExtentRelation::Disjoint;
    }
    if (b == a) {
        if (d > c) return ExtentRelation::Inside;
        if (d == c) return ExtentRelation::Same;
        return contains();
    }
    if (c < d) return b < c ? ExtentRelation::Overlapping : ExtentRelation::Disjoint;
    return contains();
}

class GraphWalker {
public:
    static constexpr int kMaxDepth = 400;

    enum class Phase : std::uint8_t {
        NodeEntry = 1,      // true: neither the analyses nor phase 4
        BeforeAnalysis = 2, // true: skip this analysis
        AfterAnalysis = 3,  // the analysis's children are finished
        AfterNode = 4,      // every analysis is finished
    };

    GraphWalker(SentenceAnalysis& sentence, void* owner) : sentence_(sentence), owner_(owner) {}
    virtual ~GraphWalker() = default;
    GraphWalker(const GraphWalker&) = delete;
    GraphWalker& operator=(const GraphWalker&) = delete;

    // One walk from the roots in list order.
    void Walk(const std::vector<ScoreGraphNode*>& roots, ScoreGraphNode::Extent target, std::uint16_t limit);

    // Whether the node has a score for relations 3 and 4: its first score,
    // or for a pinned element any of its first `limit` scores (none with a
    // limit of 0).
    bool HasScore(const ScoreGraphNode& node);
    ExtentRelation Relation(const ScoreGraphNode& node);

protected:
    virtual bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) = 0;

    // The node on the path above the current one; none at a root.
    const ScoreGraphNode* Parent() const { return depth_ >= 1 ? levels_[std::size_t(depth_ - 1)].node : nullptr; }
    ScoreGraphNode::Extent ExtentOf(const ScoreGraphNode& node) const {
        return ScoreGraphNode::SourceExtent(node, sentence_);
    }

    ScoreGraphNode::Extent target_{0xFFFF, 0xFFFF};
    std::uint16_t limit_ = 0;
    SentenceAnalysis& sentence_;
    void* owner_;

private:
    void VisitNode(ScoreGraphNode* root);
    // Pushes an unvisited node and runs its entry phase; false for a node
    // already visited.
    bool Enter(ScoreGraphNode* node);

    // One level of the path: the node, its relation, the analysis under way
    // and which of its children comes next.
    struct Level {
        ScoreGraphNode* node = nullptr;
        ExtentRelation relation = ExtentRelation::Disjoint;
        NodeAnalysis* analysis = nullptr;
        std::uint8_t nextChild = 0;  // 0 entry, 1 left done, 2 right done
        bool pruned = false;
    };
    std::array<Level, kMaxDepth> levels_{};
    std::int16_t depth_ = -1;
};

// A walker that may change the store; nothing more.
class NonConstGraphWalker : public GraphWalker {
public:
    using GraphWalker::GraphWalker;
};

// Every node reachable from the roots loses its visited flag; a node whose
// flag is already clear is not descended again.
void ClearVisited(const std::vector<ScoreGraphNode*>& roots);

}  // namespace pennaro
