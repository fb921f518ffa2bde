/*
 * Walks the analysis graph depth first with an explicit path of levels, and reports each node to
 * Visit in up to four phases. Walk clears the marks of earlier walks, then hands each root to
 * VisitNode, whose loop advances the deepest level by one step at a time. Enter pushes a child as
 * a new level, so the parent resumes only once that child has been popped. The visited flags live
 * in the nodes themselves, so walks over the same graph share them and must not be nested.
 */
#include "engine/ej/parse/GraphWalker.h"

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {

void ClearVisited(const std::vector<ScoreGraphNode*>& roots) {
    std::vector<ScoreGraphNode*> pending;
    for (ScoreGraphNode* root : roots) pending.push_back(root);
    while (!pending.empty()) {
        ScoreGraphNode* node = pending.back();
        pending.pop_back();
        if (!(node->flags & ScoreGraphNode::kVisited)) continue;
        // Cleared before the children are pushed, so a shared node that is pending several times
        // is expanded once.
        node->flags &= std::uint16_t(~ScoreGraphNode::kVisited);
        for (const NodeAnalysis* a = node->analyses; a; a = a->next) {
            if (a->left) pending.push_back(a->left);
            if (a->right) pending.push_back(a->right);
        }
    }
}

bool GraphWalker::HasScore(const ScoreGraphNode& node) {
    const ParseState::Element element = sentence_.parse.ElementOf(node.id);
    if (!element.Pinned()) return ParseState::IsScore(element.scores[0]);
    for (int j = 0; j < limit_; ++j)
        if (ParseState::IsScore(element.scores[j])) return true;
    return false;
}

ExtentRelation GraphWalker::Relation(const ScoreGraphNode& node) {
    const ScoreGraphNode::Extent extent = ExtentOf(node);
    return RelateExtents(extent.start, extent.end, target_.start, target_.end, [&] { return HasScore(node); });
}

void GraphWalker::Walk(const std::vector<ScoreGraphNode*>& roots, ScoreGraphNode::Extent target,
                       std::uint16_t limit) {
    target_ = target;
    limit_ = limit;
    depth_ = -1;
    if (roots.empty()) return;
    // Every node still marked by an earlier walk was reached through marked
    // nodes, so clearing from the roots reaches all of them.
    for (ScoreGraphNode* root : roots) root->flags |= ScoreGraphNode::kVisited;
    ClearVisited(roots);
    for (ScoreGraphNode* root : roots) VisitNode(root);
}

bool GraphWalker::Enter(ScoreGraphNode* node) {
    if (node->flags & ScoreGraphNode::kVisited) return false;
    node->flags |= ScoreGraphNode::kVisited;
    if (depth_ + 1 >= kMaxDepth) throw HitLimitException("analysis graph path too deep");
    // The level is in place before Visit runs, so Parent() already gives the node above during the
    // entry phase.
    ++depth_;
    Level& level = levels_[std::size_t(depth_)];
    level = Level{};
    level.node = node;
    level.relation = Relation(*node);
    level.pruned = Visit(level.relation, *node, nullptr, Phase::NodeEntry);
    // A pruned node gets no analysis, which makes the loop in VisitNode pop it at its next step.
    level.analysis = level.pruned ? nullptr : node->analyses;
    return true;
}

void GraphWalker::VisitNode(ScoreGraphNode* root) {
    const std::int16_t base = depth_;
    if (!Enter(root)) return;
    while (depth_ > base) {
        Level& level = levels_[std::size_t(depth_)];
        if (!level.analysis) {
            if (!level.pruned) Visit(level.relation, *level.node, nullptr, Phase::AfterNode);
            --depth_;
            continue;
        }
        NodeAnalysis* analysis = level.analysis;
        switch (level.nextChild) {
            case 0:
                // A skipped analysis leaves nextChild at 0, so the following one starts with its
                // own BeforeAnalysis, and no AfterAnalysis is reported for the skipped one.
                if (Visit(level.relation, *level.node, analysis, Phase::BeforeAnalysis)) {
                    level.analysis = analysis->next;
                    break;
                }
                // Advanced before Enter, because the loop turns to the child next and must find
                // the right child due when it comes back. If the child was visited before, nothing
                // is pushed and this level simply goes on.
                level.nextChild = 1;
                if (analysis->left) Enter(analysis->left);
                break;
            case 1:
                level.nextChild = 2;
                if (analysis->right) Enter(analysis->right);
                break;
            default:
                Visit(level.relation, *level.node, analysis, Phase::AfterAnalysis);
                level.analysis = analysis->next;
                level.nextChild = 0;
                break;
        }
    }
}

}  // namespace pennaro
