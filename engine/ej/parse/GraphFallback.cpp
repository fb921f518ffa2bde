// The fallback chain: when no analysis covers the whole sentence, the
// sentence is cut into the cheapest sequence of fragments (spans whose
// records make good stand-alone pieces) and the fragments are chained under
// one top node, the only root.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/parse/GraphBuilder.h"
#include "engine/ej/parse/ScoreWalkers.h"

namespace pennaro {
namespace {

constexpr std::size_t kMaxFragments = 256;
constexpr int kNoRecordRank = 21;
constexpr int kAnyRecordRank = 11;
// Records of categories from here on are no grammar records.
constexpr std::int32_t kFirstFallbackCategory = 14999;

using Span = std::pair<std::uint16_t, std::uint16_t>;  // first and last word

bool Ranked(const FragmentRank& entry, const ChartRecord& record) {
    return entry.category == record.category && (!entry.primedOnly || (record.flags & ChartRecord::kPrimed));
}

class Segmenter {
public:
    Segmenter(Chart& chart, const GrammarTables& grammar, EffortBudget& budget)
        : chart_(chart), grammar_(grammar), budget_(budget) {}

    // The smallest rank of a record matching the fragment-rank table; any
    // grammar record caps it at 11; no record leaves it at 21.
    int Rank(const ChartCell& cell) const {
        int rank = kNoRecordRank;
        for (const ChartRecord& record : cell.records) {
            for (const FragmentRank& entry : grammar_.Data().fragmentRanks)
                if (Ranked(entry, record)) rank = std::min(rank, int(entry.rank));
            if (rank == 1) return rank;
            if (record.category < kFirstFallbackCategory) rank = std::min(rank, kAnyRecordRank);
        }
        return rank;
    }

    // The cheapest cost of covering the span with fragments, remembered in
    // its cell with the length of the left part of the best split (0: whole).
    // Over all spans the splits tried grow with the cube of the word count:
    // each split tried is a step of the sentence's fallback budget.
    int Cost(std::uint16_t first, std::uint16_t last) {
        ChartCell& cell = chart_.Cell(first, last);
        if (cell.segmentationCost != 0) return cell.segmentationCost;
        const int words = last - first + 1;
        const int rank = Rank(cell);
        int cost = rank > 20 ? 20 * words : rank > 10 ? 10 * words : rank;
        int split = 0;
        if (cost > 10) {
            budget_.SpendFallbackSteps(std::uint64_t(words - 1));
            for (int left = 1; left < words; ++left) {
                const int c = Cost(first, std::uint16_t(first + left - 1)) + Cost(std::uint16_t(first + left), last) + 10;
                if (c < cost) cost = c, split = left;
            }
        }
        cell.segmentationCost = std::uint16_t(std::min(cost, 0xFFFF));
        cell.splitLength = std::uint16_t(split);
        return cell.segmentationCost;
    }

    void Collect(std::uint16_t first, std::uint16_t last, std::vector<Span>& out) {
        Cost(first, last);
        const std::uint16_t split = chart_.Cell(first, last).splitLength;
        if (split == 0) {
            if (out.size() == kMaxFragments) throw HitLimitException();
            out.emplace_back(first, last);
            return;
        }
        Collect(first, std::uint16_t(first + split - 1), out);
        Collect(std::uint16_t(first + split), last, out);
    }

private:
    Chart& chart_;
    const GrammarTables& grammar_;
    EffortBudget& budget_;
};

}  // namespace

void GraphBuilder::BuildFallback(ParseScorer& scorer) {
    Chart& chart = sentence_.chart;
    const std::size_t n = chart.TokenCount();
    sentence_.roots.clear();
    sentence_.parse.SetScoreWalk(&RunBaseScoreWalk);
    if (n == 0) return;
    const std::uint16_t lastWord = std::uint16_t(n - 1);
    // Costs remembered by an earlier attempt (before a limit sent the parse
    // to the lexical cover) belong to records that may be gone.
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        chart.CellAt(c).segmentationCost = 0;
        chart.CellAt(c).splitLength = 0;
    }

    // The last word (the sentence's closing punctuation, usually) is a
    // fragment of its own unless a segment ends with it.
    bool segmentAtEnd = false;
    for (std::size_t first = 0; first + 1 < n && !segmentAtEnd; ++first)
        segmentAtEnd = chart.Cell(first, lastWord).segmentType != 0;
    Segmenter segmenter(chart, grammar_, sentence_.Budget());
    std::vector<Span> fragments;
    if (n == 1 || segmentAtEnd) {
        segmenter.Collect(0, lastWord, fragments);
    } else {
        segmenter.Collect(0, std::uint16_t(lastWord - 1), fragments);
        if (fragments.size() == kMaxFragments) throw HitLimitException();
        fragments.emplace_back(lastWord, lastWord);
    }

    Table table{};
    Table* const outer = table_;
    std::vector<ScoreGraphNode*> pieces;
    for (const auto& [first, last] : fragments) {
        pieces.push_back(FragmentNode(table, first, last, scorer));
    }

    // Right-branching from the first fragment: GLOMTOP at the top, links of
    // the pseudo category below it, the last fragment ending the chain.
    ScoreGraphNode* rest = pieces.back();
    for (std::size_t i = pieces.size() - 1; i-- > 0;) {
        ScoreKey key;
        key.category = i == 0 ? std::int32_t(grammar_.Specials().fragmentTop) : kFirstPseudoCategory;
        key.flags = KeyFlagsOf(key.category);
        key.lengthMinusOne = std::uint16_t(rest->last - pieces[i]->First());
        key.last = rest->last;
        const float score = scorer.NodeScore(key, pieces[i], rest, kNoRuleNumber);
        table_ = &table;
        ScoreGraphNode* link = FindOrAddNode(key);
        AddAnalysis(link, score, pieces[i], rest, -1);
        rest = link;
    }
    if (pieces.size() == 1) {
        ScoreKey key;
        key.category = grammar_.Specials().fragmentTop;
        key.flags = KeyFlagsOf(key.category);
        key.lengthMinusOne = rest->lengthMinusOne;
        key.last = rest->last;
        const float score = scorer.NodeScore(key, rest, nullptr, kNoRuleNumber);
        table_ = &table;
        ScoreGraphNode* top = FindOrAddNode(key);
        AddAnalysis(top, score, rest, nullptr, -1);
        rest = top;
    }
    table_ = outer;
    sentence_.roots.push_back(rest);
}

std::uint16_t GraphBuilder::KeyFlagsOf(std::int32_t category) const {
    if (category >= kFirstPseudoCategory) return kNodePseudo;
    return grammar_.IsFunctionCategory(std::uint16_t(category)) ? 0 : kNodeContent;
}

ScoreGraphNode* GraphBuilder::FragmentNode(Table& table, std::uint16_t first, std::uint16_t last,
                                           ParseScorer& scorer) {
    ChartCell& cell = sentence_.chart.Cell(first, last);
    const auto& ranks = grammar_.Data().fragmentRanks;
    // Usable records: first derivations that are not suppressed, of a ranked
    // category, or of any grammar category when none is ranked.
    const auto usable = [&](bool rankedOnly) {
        std::vector<std::uint16_t> found;
        for (std::size_t r = 0; r < cell.records.size(); ++r) {
            const ChartRecord& record = cell.records[r];
            if (record.flags & ChartRecord::kNotFirst) continue;
            const bool ranked =
                std::any_of(ranks.begin(), ranks.end(), [&](const FragmentRank& e) { return Ranked(e, record); });
            if (rankedOnly ? ranked : record.category < kFirstFallbackCategory) found.push_back(std::uint16_t(r));
        }
        return found;
    };
    std::vector<std::uint16_t> records = usable(true);
    if (records.empty()) records = usable(false);
    std::vector<ScoreGraphNode*> children;
    for (std::uint16_t r : records)
        for (ScoreGraphNode* node = BuildNodes(cell, r, scorer); node; node = node->next) children.push_back(node);

    ScoreKey key;
    key.lengthMinusOne = std::uint16_t(last - first);
    key.last = last;
    if (children.empty()) {
        key.category = grammar_.Specials().rawWords;
        key.flags = kNodeNoUsableItem;
        scorer.NodeScore(key, nullptr, nullptr, kNoRuleNumber);
        table_ = &table;
        ScoreGraphNode* raw = FindOrAddNode(key);
        raw->derivations = 1.0f;
        return raw;
    }
    key.category = grammar_.Specials().fragment;
    key.flags = KeyFlagsOf(key.category);
    // One node for the fragment, one analysis per graph node of its records.
    ScoreGraphNode* glom = nullptr;
    for (ScoreGraphNode* child : children) {
        ScoreKey k = key;
        const float score = scorer.NodeScore(k, child, nullptr, kNoRuleNumber);
        table_ = &table;
        if (!glom) glom = FindOrAddNode(k);
        AddAnalysis(glom, score, child, nullptr, -1);
    }
    return glom;
}

}  // namespace pennaro
