// Entering derivations into the cell being parsed: items by key, edges by
// feature structure, and the beam that ranks the edges binary rules build.
#include <algorithm>

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/lookup/PosSegments.h"
#include "engine/ej/parse/ChartParser.h"

namespace pennaro {

// A predicate supplied through the services replaces the built-in table. The argument is a
// category, not an item key, which is why NewEdge halves the key first.
bool ChartParser::SegmentAllows(int category) const {
    if (services_.segmentAllowsCategory)
        return services_.segmentAllowsCategory(cell_->segmentType, category);
    return SegmentAllowsCategory(cell_->segmentType, category);
}

// Works in two passes: the first fills in each item's category and score, the second enters the
// items as derivations. With a parse budget of zero the items keep the score they came with. The
// item list is emptied at the end, so a cell can be seeded only once.
void ChartParser::SeedCell() {
    std::vector<LexicalItem>& items = cell_->items;
    const std::vector<FinePOS_EX>& entries = sentence_.chart.Entries();
    for (LexicalItem& item : items) {
        const FinePOS_EX& choice = entries.at(item.entryIndex);
        item.category = std::uint16_t(choice.GetPOS());
        if (sentence_.parseBudget != 0)
            item.score = scorer_.LexicalItemScore(choice, lengthMinusOne_, last_);
    }
    for (const LexicalItem& item : items) {
        const FinePOS_EX& choice = entries.at(item.entryIndex);
        // A key packs the category and the primed mark: category 14 gives 28 unprimed and 29
        // primed, and key / 2 gives the category back.
        const std::uint16_t key =
            std::uint16_t(item.category * 2 + ((item.flags & ChartRecord::kPrimed) ? 1 : 0));
        const FeatureStrings strings = choice.GetFeatureStrings();
        FeatureBits features;
        // An entry with three empty strings gets no vector at all, and such edges sort before
        // those with features.
        if (strings.Field(0)[0] || strings.Field(1)[0] || strings.Field(2)[0])
            features = StringsToFeatures(grammar_.Features(), item.category,
                                         {strings.Field(0), strings.Field(1), strings.Field(2)});
        ChartRecord derivation;
        derivation.category = item.category;
        derivation.flags = item.flags;
        derivation.kind = ChartRecord::kLexicalKind;
        derivation.first = item.entryIndex;
        derivation.second = ChartRecord::kNoDaughter;
        derivation.ruleRow = item.ruleRow;
        derivation.score = item.score;
        AddDerivation(key, derivation, features.empty() ? nullptr : features.data(), false);
    }
    cell_->items = {};
}

// Relies on items_ being sorted by key, which AddDerivation maintains. Returns -1 when the key has
// no item.
int ChartParser::FindItem(std::uint16_t key) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const Item& item, std::uint16_t k) { return item.key < k; });
    return it != items_.end() && it->key == key ? int(it - items_.begin()) : -1;
}

// Beam entries name an edge by serial because its index shifts when others are inserted. The
// pointer holds only until items_ or the edge list changes.
ChartParser::Edge* ChartParser::FindEdge(std::uint16_t key, std::uint16_t serial) {
    const int item = FindItem(key);
    if (item < 0) return nullptr;
    for (Edge& edge : items_[item].edges)
        if (edge.serial == serial) return &edge;
    return nullptr;
}

// Edges sort by their preferred and lookup marks, then by features: none
// first, then by header word, then word by word.
int ChartParser::CompareEdge(std::uint8_t orderFlags, const uint16_t* features,
                             const Edge& edge) const {
    if (orderFlags != edge.orderFlags) return orderFlags < edge.orderFlags ? -1 : 1;
    const uint16_t* other = cell_->features.At(edge.featureOffset);
    // With at least one side missing, the result is 0 if both are, -1 if only the new one is, and
    // 1 if only the edge's is.
    if (!features || !other) return (features ? 1 : 0) - (other ? 1 : 0);
    if (features[0] != other[0]) return features[0] < other[0] ? -1 : 1;
    // The header words are equal by now, so the length worked out for one vector serves for both.
    const std::size_t length = FeatureVectorLength(grammar_.Features(), features);
    for (std::size_t w = 1; w < length; ++w)
        if (features[w] != other[w]) return features[w] < other[w] ? -1 : 1;
    return 0;
}

// Finds or inserts the item for the key, then the edge with the same marks and features. A match
// merges the derivation into that edge; otherwise a new edge goes in at its sorted place.
// Insertions move later elements, so positions held by a running unary closure are corrected on
// the spot.
void ChartParser::AddDerivation(std::uint16_t key, ChartRecord derivation,
                                const uint16_t* features, bool complete) {
    // Counted before the search for an equal edge, so merged derivations use up the limit too.
    if (++sentence_.edgeCount > kMaxDerivations) throw HitLimitException();
    auto at = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const Item& item, std::uint16_t k) { return item.key < k; });
    const int item = int(at - items_.begin());
    if (at == items_.end() || at->key != key) {
        // Grows by four items at a time up to 160 and by a tenth beyond that: 200 becomes 220.
        if (items_.size() == items_.capacity())
            items_.reserve(items_.size() > 160 ? items_.size() * 11 / 10 : items_.size() + 4);
        items_.insert(items_.begin() + item, Item{key, {}, {}});
        // The closure stack holds indices, so each level at or behind the new item moves up by
        // one. After an insertion at 3, a level working on item 5 continues at 6.
        if (closureLevel_ >= 0) {
            changed_ = {item, 0};
            for (int level = 0; level <= closureLevel_; ++level)
                if (closureStack_[level].item >= item) ++closureStack_[level].item;
        }
    }
    Item& target = items_[item];
    const std::uint8_t orderFlags = derivation.flags & (ChartRecord::kPreferred | ChartRecord::kLookupMark);
    // The 0 is only a placeholder; the comparison takes the new derivation from the capture and
    // looks for the first edge that does not sort before it.
    auto edgeAt = std::lower_bound(target.edges.begin(), target.edges.end(), 0,
                                   [&](const Edge& edge, int) {
                                       return CompareEdge(orderFlags, features, edge) > 0;
                                   });
    const int edge = int(edgeAt - target.edges.begin());
    if (edgeAt != target.edges.end() && CompareEdge(orderFlags, features, *edgeAt) == 0) {
        MergeDerivation(item, edge, derivation, complete);
        return;
    }
    if (features) {
        const std::size_t length = FeatureVectorLength(grammar_.Features(), features);
        if (target.edges.empty() || target.common.empty()) {
            target.common.assign(features, features + length);
        } else {
            if (target.common.size() < length) target.common.resize(length, 0);
            for (std::size_t w = 0; w < length; ++w) target.common[w] |= features[w];
            // The ORed header must not promise more words than there are.
            const std::size_t ored = FeatureVectorLength(grammar_.Features(), target.common.data());
            if (target.common.size() < ored) target.common.resize(ored, 0);
        }
    }
    target.edges.insert(target.edges.begin() + edge, Edge{});
    // Same correction as for items, but only levels working inside this item are affected.
    if (closureLevel_ >= 0) {
        changed_ = {item, edge};
        for (int level = 0; level <= closureLevel_; ++level)
            if (closureStack_[level].item == item && closureStack_[level].edge >= edge)
                ++closureStack_[level].edge;
    }
    NewEdge(item, edge, derivation, features, complete);
}

// Fills the empty edge that AddDerivation has just inserted. The features are stored once per
// edge, and its derivations share the offset; offset 0 means none.
void ChartParser::NewEdge(int item, int edgeIndex, ChartRecord derivation,
                          const uint16_t* features, bool complete) {
    Edge& edge = items_[item].edges[edgeIndex];
    edge.featureOffset =
        features ? AppendFeatures(cell_->features, grammar_.Features(), features) : 0;
    derivation.featureOffset = edge.featureOffset;
    edge.serial = ++serialCounter_;
    edge.score = derivation.score;
    edge.orderFlags = derivation.flags & (ChartRecord::kPreferred | ChartRecord::kLookupMark);
    if (SegmentCell()) {
        // In a segment cell an edge whose category is not allowed is still entered, but pruned; a
        // complete derivation skips the category test.
        if (complete || SegmentAllows(items_[item].key / 2)) {
            derivation.flags |= kComplete;
        } else {
            edge.flags |= Edge::kPruned;
            derivation.flags |= kWorkPruned;
        }
    }
    edge.derivations.push_back(derivation);
    RankEdge(edge, items_[item].key, false);
}

// Adds another way of building an existing edge. Features need no storing, since the caller has
// found them equal to the edge's own.
void ChartParser::MergeDerivation(int item, int edgeIndex, ChartRecord derivation,
                                  bool complete) {
    Edge& edge = items_[item].edges[edgeIndex];
    // Outside segment cells, a unary rule that arrives at an edge the beam had dropped brings it
    // back, and changed_ records it for the closure.
    if (!SegmentCell() && closureLevel_ >= 0 && edge.Pruned()) {
        changed_ = {item, edgeIndex};
        edge.flags &= ~Edge::kPruned;
    }
    derivation.featureOffset = edge.featureOffset;
    // A complete derivation revives the edge in a segment cell; an incomplete one is marked pruned
    // by itself and leaves the edge's state alone.
    if (SegmentCell()) {
        if (complete) {
            derivation.flags |= kComplete;
            edge.flags &= ~Edge::kPruned;
        } else {
            derivation.flags |= kWorkPruned;
        }
    }
    // The same rule row over the same daughters is one derivation, so a repeat overwrites the old
    // record instead of adding a second.
    auto same = std::find_if(edge.derivations.begin(), edge.derivations.end(),
                             [&](const ChartRecord& d) {
                                 return d.kind == derivation.kind && d.first == derivation.first &&
                                        d.second == derivation.second &&
                                        d.ruleRow == derivation.ruleRow;
                             });
    if (same != edge.derivations.end())
        *same = derivation;
    else
        edge.derivations.push_back(derivation);
    // The edge carries its best derivation's score, so only a better one can move it in the beam.
    if (derivation.score > edge.score) {
        edge.score = derivation.score;
        RankEdge(edge, items_[item].key, true);
        changed_ = {item, edgeIndex};
    }
}

// Keeps beam_ sorted by falling score and no longer than the parse budget. Outside the binary rule
// phase, or for unranked keys, it returns before touching the edge's pruned flag.
void ChartParser::RankEdge(Edge& edge, std::uint16_t key, bool merge) {
    if (!beamActive_ || key >= kFirstUnrankedKey) return;
    // The edge is pruned unless it is still in the beam when the cell is pruned.
    edge.flags |= Edge::kPruned;
    const std::size_t budget = sentence_.parseBudget;
    // The first strictly lower score marks the place, so an edge that ties goes behind those
    // already there.
    const std::size_t position = std::size_t(
        std::find_if(beam_.begin(), beam_.end(),
                     [&](const BeamEntry& entry) { return entry.score < edge.score; }) -
        beam_.begin());
    if (position >= budget) return;
    bool removed = false;
    // A merge has raised the edge's score, so its old entry, if still in the beam, lies at or
    // after the new position. Removing it keeps the edge from holding two places.
    if (merge) {
        for (std::size_t k = position; k < beam_.size(); ++k) {
            if (beam_[k].key == key && beam_[k].serial == edge.serial) {
                beam_.erase(beam_.begin() + std::ptrdiff_t(k));
                removed = true;
                break;
            }
        }
    }
    // With a budget of 3 and scores 9, 7, 4, a new 8 pushes out the 4 and leaves 9, 8, 7. The edge
    // pushed out simply stays pruned.
    if (!removed && beam_.size() >= budget) beam_.pop_back();
    beam_.insert(beam_.begin() + std::ptrdiff_t(position), BeamEntry{edge.score, key, edge.serial});
}

// Clears the pruned flag on beam edges that pass a bar rising with each place. With a best score
// of 10, factor 4 and budget 8, the bar starts at 6 and climbs by 0.5: scores 10 and 8 pass, while
// 6.8 in third place fails against 7. Without a positive factor the bar stays at -1e30 and does
// not rise.
void ChartParser::PruneCell() {
    const float factor = sentence_.parseBudgetFactor;
    const std::uint16_t budget = sentence_.parseBudget;
    const bool rising = budget != 0 && factor > 0.0f && !beam_.empty();
    float threshold = rising ? beam_.front().score - factor : -1e30f;
    for (const BeamEntry& entry : beam_) {
        // Scores fall and the bar never drops, so nothing after the first failure could pass.
        if (entry.score < threshold) break;
        if (Edge* edge = FindEdge(entry.key, entry.serial)) edge->flags &= ~Edge::kPruned;
        if (rising) threshold += factor / float(budget);
    }
}

}  // namespace pennaro
