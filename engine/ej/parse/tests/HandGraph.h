#pragma once
// An analysis graph made by hand over a sentence of tokens at given byte
// offsets: nodes over token spans, analyses with their own scores, listed
// in the order they are added.
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/parse/ScoreGraph.h"
#include "engine/ej/parse/ScoreWalkers.h"

namespace pennaro {

class HandGraph {
public:
    // Tokens as (start, end) byte offsets; k alternatives.
    HandGraph(const std::vector<std::pair<int, int>>& tokens, int k)
        : HandGraph(std::make_unique<SentenceAnalysis>(TranslatorOptions()), tokens, k) {}
    // Over an analysis loaded elsewhere (its tokens stay).
    HandGraph(std::unique_ptr<SentenceAnalysis> sentence, const std::vector<std::pair<int, int>>& tokens, int k)
        : sentence(std::move(sentence)) {
        for (const auto& [start, end] : tokens) {
            AnalysisToken token;
            token.start = std::uint16_t(start);
            token.end = std::uint16_t(end);
            this->sentence->tokens.push_back(token);
        }
        this->sentence->analysisMode = std::uint16_t(k);
        this->sentence->flags &= std::uint16_t(~SentenceAnalysis::kSingleBest);
    }

    ScoreGraphNode* Node(int first, int last) {
        ScoreGraphNode& node = nodes.emplace_back();
        node.last = std::uint16_t(last);
        node.lengthMinusOne = std::uint16_t(last - first);
        node.id = sentence->nextId++;
        return &node;
    }
    // Appends an analysis to the node's list (a lexical one without children).
    NodeAnalysis* Analysis(ScoreGraphNode* node, float score, ScoreGraphNode* left = nullptr,
                           ScoreGraphNode* right = nullptr, std::int16_t ruleRow = -1) {
        NodeAnalysis& analysis = analyses.emplace_back();
        analysis.score = score;
        analysis.left = left;
        analysis.right = right;
        analysis.ruleRow = ruleRow;
        analysis.id = sentence->nextId++;
        NodeAnalysis** tail = &node->analyses;
        while (*tail) tail = &(*tail)->next;
        *tail = &analysis;
        return &analysis;
    }
    ScoreGraphNode* Leaf(int first, int last, std::vector<float> scores) {
        ScoreGraphNode* node = Node(first, last);
        for (float s : scores) Analysis(node, s);
        return node;
    }

    // Builds the store and runs the score walk over the roots.
    void Build(std::vector<ScoreGraphNode*> rootList) {
        sentence->roots = std::move(rootList);
        sentence->parse.SetScoreWalk(&RunBaseScoreWalk);
        sentence->parse.BuildScoreStore();
    }

    std::vector<float> Scores(std::int32_t id) {
        ParseState::Element e = sentence->parse.ElementOf(id);
        return {e.scores, e.scores + sentence->parse.ScoreCount(e.scores)};
    }
    std::vector<int> Codes(std::int32_t id) {
        ParseState::Element e = sentence->parse.ElementOf(id);
        return {e.codes, e.codes + sentence->parse.ScoreCount(e.scores)};
    }
    bool Dead(std::int32_t id) { return sentence->parse.ElementOf(id).Dead(); }
    std::vector<float> RootScores() {
        const auto& s = sentence->parse.rootScores;
        return {s.begin(), s.begin() + sentence->parse.ScoreCount(s.data())};
    }

    std::unique_ptr<SentenceAnalysis> sentence;
    std::deque<ScoreGraphNode> nodes;
    std::deque<NodeAnalysis> analyses;
};

}  // namespace pennaro
