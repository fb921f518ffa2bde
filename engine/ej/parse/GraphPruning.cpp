// Two judgements of graph building over the chart: the comma penalty of a
// noun list joined after a comma, and single-best pruning of the analyses
// of one packed edge.
#include <cmath>

#include "engine/ej/features/FeatureTests.h"
#include "engine/ej/parse/GraphBuilder.h"

namespace pennaro {
namespace {

// Keeps the low 15 bits of a ruleRow, the part that serves as an index into ruleProperties; the
// top bit is dropped first.
constexpr std::uint16_t kRuleRowMask = 0x7FFF;

// In a binary record, kind holds the split: the number of words in the right child, less one. The
// two marker values are ruled out before kind is read that way.
bool IsBinary(const ChartRecord& record) {
    return record.kind != ChartRecord::kLexicalKind && record.kind != ChartRecord::kUnaryKind;
}

}  // namespace

// Looks up both children of the derivation through their record indexes, searches them for a comma
// at the join, then lets the penalty triples and a feature constraint judge the record on the far
// side of that comma.
bool GraphBuilder::CommaPenaltyApplies(const ChartCell& cell, const ChartRecord& derivation) {
    if (!IsBinary(derivation)) return false;
    const GrammarTableData& data = grammar_.Data();
    const std::uint16_t row = derivation.ruleRow & kRuleRowMask;
    if (row >= data.ruleProperties.size() || data.ruleProperties[row] != 1) return false;
    const auto& punctuation = sentence_.punctuationMarks;
    const auto& commas = sentence_.commaMarks;
    // A punctuation mark right behind the span rules the penalty out. At the end of the sentence
    // there is no such word, and the size check lets the test go on.
    const std::size_t after = std::size_t(cell.last) + 1;
    if (after < punctuation.size() && punctuation[after]) return false;
    const auto comma = [&](std::size_t word) { return word < commas.size() && commas[word]; };

    Chart& chart = sentence_.chart;
    // For a cell over words 2 to 7 with kind 2, the left child is 2 to 4 and the right child 5 to
    // 7.
    const std::uint16_t split = derivation.kind;
    const ChartCell& left = chart.Cell(cell.first, std::size_t(cell.last - split - 1));
    const ChartCell& right = chart.Cell(std::size_t(cell.last - split), cell.last);
    if (derivation.first >= left.records.size() || derivation.second >= right.records.size()) return false;
    const ChartRecord& l = left.records[derivation.first];
    const ChartRecord& r = right.records[derivation.second];

    // The record the comma joins to the phrase before it.
    const ChartCell* outerCell = nullptr;
    const ChartRecord* outer = nullptr;
    // The right child must itself split after one word, and that word must be a comma: over words
    // 5 to 7 with kind 1, the comma is 5 and R2 is 6 to 7.
    if (IsBinary(r) && std::size_t(right.last - r.kind - 1) == right.first && comma(right.first) &&
        l.category < kFirstPseudoCategory) {
        // [L [, R2]]
        const ChartCell& r2 = chart.Cell(std::size_t(right.last - r.kind), right.last);
        if (r.second < r2.records.size()) outerCell = &r2, outer = &r2.records[r.second];
    } else if (IsBinary(l) && l.kind == 0 && comma(left.last)) {
        // [[L1 ,] R]
        const ChartCell& l1 = chart.Cell(left.first, std::size_t(left.last - 1));
        if (l.first < l1.records.size() && l1.records[l.first].category < kFirstPseudoCategory)
            outerCell = &right, outer = &r;
    }
    if (!outer) return false;

    const bool primed = derivation.flags & ChartRecord::kPrimed;
    for (const PenaltyTriple& triple : data.penaltyTriples) {
        if (triple[0] != outer->category) continue;
        // The second category of a triple counts only for a primed derivation, the third for
        // either sort. The first triple that fits decides by the constraint alone; later triples
        // are not tried.
        if ((primed && derivation.category == triple[1]) || derivation.category == triple[2])
            return FeatureTest(grammar_.Features(), grammar_.Constraints(), data.penaltyConstraint,
                               outerCell->features.At(outer->featureOffset));
    }
    return false;
}

ScoreGraphNode* GraphBuilder::PruneAnalyses(ScoreGraphNode* list) {
    if (!list || !sentence_.IsSingleBest()) return list;
    const long words = long(sentence_.chart.TokenCount());
    // One more than the number of words outside the span, so a span over the whole sentence gives
    // 1 and is never pruned.
    const long k = words - long(list->lengthMinusOne);
    if (k <= 1) return list;
    float best = -3.0e38f;
    for (const ScoreGraphNode* node = list; node; node = node->next)
        for (const NodeAnalysis* a = node->analyses; a; a = a->next) best = std::max(best, a->score);
    const float threshold =
        k > 24 ? best - sentence_.parseThreshold : best - std::sqrt(float(k)) * sentence_.parseThreshold * 0.2f;

    ScoreGraphNode* kept = nullptr;
    ScoreGraphNode** tail = &kept;
    for (ScoreGraphNode* node = list; node;) {
        ScoreGraphNode* next = node->next;
        // Works on the link that leads to each analysis, so the first one is unhooked like the
        // others. The next pointer is taken over before the analysis is freed.
        NodeAnalysis** link = &node->analyses;
        while (*link) {
            NodeAnalysis* a = *link;
            if (a->score < threshold) {
                *link = a->next;
                FreeAnalysis(a);
            } else {
                link = &a->next;
            }
        }
        if (node->analyses) {
            *tail = node;
            tail = &node->next;
        }
        node = next;
    }
    *tail = nullptr;
    return kept;
}

}  // namespace pennaro
