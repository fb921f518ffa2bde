// Finishing the cell being parsed: accepting a part-of-speech segment, packing
// the live derivations into the cell's records, suppressing the rivals of
// preferred records and indexing the records by key.
#include <algorithm>

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/parse/ChartParser.h"

namespace pennaro {

// Marks an edge as kept, clears the pruned marks on it and on its derivations, and does the same
// for the daughter edge of each unary derivation. The daughter is found by item key and edge
// serial; a key without an item is passed over. kReached is set before the descent, so edges that
// derive each other through unary rules do not recurse forever.
void ChartParser::Reach(int item, int edgeIndex) {
    Edge& edge = items_[item].edges[edgeIndex];
    edge.flags = std::uint16_t((edge.flags | Edge::kReached) & ~Edge::kPruned);
    for (std::size_t d = 0; d < edge.derivations.size(); ++d) {
        ChartRecord& derivation = items_[item].edges[edgeIndex].derivations[d];
        derivation.flags &= std::uint8_t(~kWorkPruned);
        if (derivation.kind != ChartRecord::kUnaryKind) continue;
        const int daughterItem = FindItem(derivation.first);
        if (daughterItem < 0) continue;
        auto& edges = items_[daughterItem].edges;
        for (std::size_t e = 0; e < edges.size(); ++e)
            if (edges[e].serial == derivation.second && !(edges[e].flags & Edge::kReached))
                Reach(daughterItem, int(e));
    }
}

// Returns false when some item has a category the segment allows, and true when the cell was
// emptied and refilled from the segment's own entries. In the first case the edges of allowed
// items are reached, while other edges keep their pruned marks unless a unary chain leads down to
// them.
bool ChartParser::AcceptSegment() {
    bool accepted = false;
    for (std::size_t item = 0; item < items_.size(); ++item) {
        if (!SegmentAllows(items_[item].key / 2)) continue;
        accepted = true;
        for (std::size_t edge = 0; edge < items_[item].edges.size(); ++edge) Reach(int(item), int(edge));
    }
    if (accepted) return false;

    // Nothing of the segment's class: the segment is read as its own entries.
    cell_->flags |= ChartCell::kFellBackToSegmentEntries;
    items_.clear();
    beam_.clear();
    serialCounter_ = 0;
    std::vector<FinePOS_EX>& entries = sentence_.chart.Entries();
    for (const FinePOS_EX& entry : cell_->segmentEntries) {
        if (entries.size() >= Chart::kMaxEntries) throw HitLimitException();
        entries.push_back(entry);
        ChartRecord derivation;
        derivation.category = std::uint16_t(entry.GetPOS());
        derivation.kind = ChartRecord::kLexicalKind;
        // The derivation names its entry by index, so the entry has to be appended first.
        derivation.first = std::uint16_t(entries.size() - 1);
        derivation.second = ChartRecord::kNoDaughter;
        derivation.score = sentence_.parseBudget != 0
                               ? scorer_.LexicalItemScore(entry, lengthMinusOne_, last_)
                               : 0.0f;
        const FeatureStrings strings = entry.GetFeatureStrings();
        FeatureBits features;
        // When all three strings are empty no vector is built, and AddDerivation gets null
        // features.
        if (strings.Field(0)[0] || strings.Field(1)[0] || strings.Field(2)[0])
            features = StringsToFeatures(grammar_.Features(), derivation.category,
                                         {strings.Field(0), strings.Field(1), strings.Field(2)});
        // Twice the category is the plain key; the odd key after it is the primed one.
        AddDerivation(std::uint16_t(derivation.category * 2), derivation,
                      features.empty() ? nullptr : features.data(), false);
    }
    return true;
}

// Counts first and writes second, because a unary record stores the packedIndex of its daughter
// edge, which may lie in a later item. Edges with 2, 0 and 3 live derivations get the indexes 0, 2
// and 2, and their records fill places 0 to 1 and 2 to 4. Both limits throw before cell_->records
// is touched.
void ChartParser::PackCell() {
    // A derivation is live when it is not pruned and, if unary, its
    // daughter edge is packed too.
    auto daughterPacked = [this](const ChartRecord& derivation) {
        if (derivation.kind != ChartRecord::kUnaryKind) return true;
        const Edge* daughter = FindEdge(derivation.first, derivation.second);
        return daughter && !daughter->Pruned();
    };
    std::size_t total = 0;
    for (Item& item : items_) {
        for (Edge& edge : item.edges) {
            edge.packedIndex = std::uint16_t(total);
            edge.packedCount = 0;
            if (edge.Pruned()) continue;
            for (const ChartRecord& derivation : edge.derivations)
                if (!(derivation.flags & kWorkPruned) && daughterPacked(derivation)) ++edge.packedCount;
            total += edge.packedCount;
            // Tested after each edge, so the total narrowed into the next packedIndex is below
            // kMaxPackedRecords.
            if (total >= kMaxPackedRecords) throw HitLimitException();
        }
    }
    if (total * sizeof(ChartRecord) > kMaxPackedBytes) throw HitLimitException();

    std::vector<ChartRecord> records;
    records.reserve(total);
    for (const Item& item : items_) {
        for (const Edge& edge : item.edges) {
            if (edge.Pruned() || edge.packedCount == 0) continue;
            std::uint16_t written = 0;
            for (const ChartRecord& derivation : edge.derivations) {
                if ((derivation.flags & kWorkPruned) || !daughterPacked(derivation)) continue;
                ChartRecord record = derivation;
                record.category = item.key / 2;
                if (record.kind == ChartRecord::kUnaryKind) {
                    // Key and serial only lead anywhere while items_ exists, so the daughter is
                    // now named by the index of its edge's first record in this same cell.
                    record.first = FindEdge(derivation.first, derivation.second)->packedIndex;
                    record.second = ChartRecord::kNoDaughter;
                }
                // The records of an edge form a run: of three, the first carries kMoreFollow, the
                // second both flags and the third kNotFirst alone.
                record.flags &= std::uint8_t(~(ChartRecord::kNotFirst | ChartRecord::kMoreFollow));
                if (written != 0) record.flags |= ChartRecord::kNotFirst;
                if (written + 1 != edge.packedCount) record.flags |= ChartRecord::kMoreFollow;
                records.push_back(record);
                ++written;
            }
        }
    }
    cell_->records = std::move(records);
}

// Hides rivals by setting kNotFirst, the flag that ApplyBinaryRuleGroup and BuildRoots skip. No
// record is removed, so stored indexes stay valid. A preferred record with the lookup mark hides
// its rivals whether marked or not; one without it spares the marked ones.
void ChartParser::SuppressRivals() {
    std::vector<ChartRecord>& records = cell_->records;
    for (const ChartRecord& preferred : records) {
        if (!(preferred.flags & ChartRecord::kPreferred) || preferred.category >= 14999) continue;
        const bool marked = preferred.flags & ChartRecord::kLookupMark;
        for (ChartRecord& rival : records) {
            if (&rival == &preferred || rival.category != preferred.category) continue;
            if (rival.flags & (ChartRecord::kPreferred | ChartRecord::kNotFirst)) continue;
            if (!marked && (rival.flags & ChartRecord::kLookupMark)) continue;
            rival.flags |= ChartRecord::kNotFirst;
        }
    }
    // Unary records over a suppressed record go too, with their whole edge.
    for (bool changed = true; changed;) {
        // Repeats until a pass hides nothing, because a newly hidden edge may be the daughter of a
        // record already passed. Flags are only ever added, so the loop ends.
        changed = false;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const ChartRecord& record = records[r];
            if (record.kind != ChartRecord::kUnaryKind || record.first >= records.size()) continue;
            // A unary record points to the first record of its daughter edge, so kNotFirst there
            // means suppression and not a later place in a run.
            if (!(records[record.first].flags & ChartRecord::kNotFirst)) continue;
            // If records 5 to 7 form one edge and 6 rests on a suppressed record, start goes back
            // to 5 and all three are flagged.
            std::size_t start = r;
            while (start > 0 && (records[start - 1].flags & ChartRecord::kMoreFollow)) --start;
            if (records[start].flags & ChartRecord::kNotFirst) continue;
            for (std::size_t k = start;; ++k) {
                records[k].flags |= ChartRecord::kNotFirst;
                if (!(records[k].flags & ChartRecord::kMoreFollow)) break;
            }
            changed = true;
        }
    }
}

// Makes one entry for each run of records with equal keys. ApplyBinaryRules merges these entries
// in ascending key order and sums their counts to find where a key's records begin, so records
// must be sorted by key, and suppressed ones count too. It looks up items_, so it must run before
// ReleaseWorkingRecords.
void ChartParser::IndexCell() {
    std::vector<ChartRecord>& records = cell_->records;
    std::vector<CellIndexEntry> index;
    for (std::size_t r = 0; r < records.size();) {
        const std::uint16_t key = records[r].Key();
        CellIndexEntry entry;
        entry.key = key;
        bool complete = false;
        std::size_t end = r;
        for (; end < records.size() && records[end].Key() == key; ++end) {
            // One complete record makes the whole key live in a segment cell. The bit is a working
            // mark and is cleared from the packed records.
            complete = complete || (records[end].flags & kComplete);
            records[end].flags &= std::uint8_t(~kComplete);
        }
        entry.count = std::uint16_t(end - r);
        if (!SegmentCell() || complete) entry.flags |= CellIndexEntry::kLive;
        const int item = FindItem(key);
        if (item >= 0 && !items_[item].common.empty())
            entry.featureOffset =
                AppendFeatures(cell_->features, grammar_.Features(), items_[item].common.data());
        index.push_back(entry);
        r = end;
    }
    index.push_back(CellIndexEntry{});
    cell_->keyIndex = std::move(index);
}

void ChartParser::ReleaseWorkingRecords() {
    items_.clear();
    beam_.clear();
    serialCounter_ = 0;
}

}  // namespace pennaro
