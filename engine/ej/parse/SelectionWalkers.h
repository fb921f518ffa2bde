#pragma once
// The walkers of the alternative selector. Each looks only at nodes that
// contain the target extent (and at the target itself); everything else is
// passed over whole.
#include "engine/ej/parse/AlternativeSelector.h"
#include "engine/ej/parse/GraphWalker.h"

namespace pennaro {

// Records the extents of nodes around the target that have two parses (two
// scores of one node, or two nodes over one extent).
class GetExtentsGraphWalker : public GraphWalker {
public:
    explicit GetExtentsGraphWalker(AlternativeSelector& selector);

protected:
    bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) override;

private:
    void RecordScores(const ScoreGraphNode& node);
    AlternativeSelector& selector_;
};

// Records the target's extent when its nodes' analyses give it two parses.
class CheckJExtentEquivGraphWalker : public GraphWalker {
public:
    explicit CheckJExtentEquivGraphWalker(AlternativeSelector& selector);

protected:
    bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) override;

private:
    AlternativeSelector& selector_;
};

// Collects the best scores of the nodes over exactly the target into the
// selector's top list.
class GetBestTopScoresGraphWalker : public GraphWalker {
public:
    explicit GetBestTopScoresGraphWalker(AlternativeSelector& selector);

protected:
    bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) override;

private:
    AlternativeSelector& selector_;
};

// Rewrites the lists of the nodes and analyses around the target so that
// position j of each holds the best parse whose target phrase is top-list
// entry j (the limit is the top list's count); other phrases keep their
// plain lists and contribute their best.
class PinnableScoreGraphWalker : public GraphWalker {
public:
    explicit PinnableScoreGraphWalker(AlternativeSelector& selector);

protected:
    bool Visit(ExtentRelation relation, ScoreGraphNode& node, NodeAnalysis* analysis, Phase phase) override;

private:
    void PinAnalysis(ParseState::Element element, const ScoreGraphNode& pinned, const ScoreGraphNode& other,
                     bool pinnedIsLeft);
    void PinNode(ScoreGraphNode& node);
    bool Contains(const ScoreGraphNode& node) const;
    AlternativeSelector& selector_;
};

}  // namespace pennaro
