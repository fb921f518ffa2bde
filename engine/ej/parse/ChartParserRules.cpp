// Applying the grammar's rules in the cell being parsed: binary rules over
// every split of its span, found by merging the right cell's keys with the
// left key's right-category list, then the closure under the unary rules.
#include "engine/ej/features/FeatureTests.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/parse/ChartParser.h"

namespace pennaro {

// Pairs each live left key with the live right keys its rules accept, and hands each match to
// ApplyBinaryRuleGroup as a range of rule rows and two ranges of records. Both the right index and
// the right-category list must ascend by key, since the merge never steps back in either.
void ChartParser::ApplyBinaryRules(const ChartCell& left, const ChartCell& right) {
    if (left.records.empty() || right.records.empty()) return;
    const auto& ruleIndex = grammar_.Data().ruleIndex;
    std::size_t leftRecords = 0;
    for (const CellIndexEntry& leftKey : left.keyIndex) {
        if (leftKey.key == CellIndexEntry::kEnd) break;
        const std::uint16_t category = leftKey.key / 2;
        if ((leftKey.flags & CellIndexEntry::kLive) && category < ruleIndex.size()) {
            const RuleIndexEntry& entry = ruleIndex[category];
            const bool primed = leftKey.key & 1;
            // A category's rows lie in the order unary plain, binary plain, unary primed, binary
            // primed. With firstRule 100 and counts 2, 5 and 1 for the first three, plain binary
            // rules start at row 102 and primed ones at 108.
            const std::uint16_t firstRow = std::uint16_t(
                entry.firstRule + entry.unaryPlain +
                (primed ? entry.binaryPlain + entry.unaryPrimed : 0));
            const std::uint16_t count = primed ? entry.binaryPrimed : entry.binaryPlain;
            if (count != 0) {
                const RightCategoryEntry* list =
                    grammar_.RightCategories(primed ? entry.rightPrimed : entry.rightPlain);
                auto rightKey = right.keyIndex.begin();
                std::size_t rightRecords = 0;
                std::uint16_t ruleOffset = 0;
                // Say the list has keys 10 and 14 with 2 and 3 rules, and the right cell has keys
                // 12 and 14. Key 12 passes list key 10, so ruleOffset becomes 2; 12 is then below
                // 14 and its records are skipped; at 14 the group is the three rows from firstRow
                // + 2.
                while (rightKey != right.keyIndex.end() && rightKey->key != CellIndexEntry::kEnd &&
                       list->key != kRightCategoryEnd) {
                    if (rightKey->key < list->key) {
                        rightRecords += rightKey->count;
                        ++rightKey;
                    } else if (rightKey->key > list->key) {
                        ruleOffset = std::uint16_t(ruleOffset + list->count);
                        ++list;
                    } else {
                        // A key that is not live yields no derivations, but the positions below
                        // still move past its records and rules.
                        if (rightKey->flags & CellIndexEntry::kLive)
                            ApplyBinaryRuleGroup(std::uint16_t(firstRow + ruleOffset), list->count, left,
                                                 leftRecords, leftKey, right, rightRecords, *rightKey);
                        rightRecords += rightKey->count;
                        ++rightKey;
                        ruleOffset = std::uint16_t(ruleOffset + list->count);
                        ++list;
                    }
                }
            }
        }
        // Added for skipped keys as well, because leftRecords is the index of the next key's first
        // record.
        leftRecords += leftKey.count;
    }
}

// Tries each rule of the group on every pair of edges from the two record ranges. The tests run
// from cheap to dear: the rule's own limits, a quick test on the features stored for each key,
// then full tests on each record. A quick test that fails drops the rule for all pairs, so it must
// not refuse what the full test would accept.
void ChartParser::ApplyBinaryRuleGroup(std::uint16_t firstRow, std::uint16_t ruleCount,
                                       const ChartCell& left, std::size_t leftRecords,
                                       const CellIndexEntry& leftKey, const ChartCell& right,
                                       std::size_t rightRecords, const CellIndexEntry& rightKey) {
    const FeatureTable& table = grammar_.Features();
    const ConstraintTable& constraints = grammar_.Constraints();
    // A span ending at word 7 with lengthMinusOne_ 4 starts at word 3.
    const std::uint16_t firstWord = std::uint16_t(last_ - lengthMinusOne_);
    for (std::uint16_t row = firstRow; row < firstRow + ruleCount; ++row) {
        const GrammarRule& rule = grammar_.Rule(row);
        if (firstWord < rule.lowestStart) continue;
        if (rule.Restricted() && !(cell_->flags & ChartCell::kRestrictedRules)) continue;
        if (!FeatureQuickTest(table, constraints, rule.firstConstraints,
                              left.features.At(leftKey.featureOffset)) ||
            !FeatureQuickTest(table, constraints, rule.secondConstraints,
                              right.features.At(rightKey.featureOffset)))
            continue;
        const auto program = grammar_.Program(rule);
        for (std::size_t l = leftRecords; l < leftRecords + leftKey.count; ++l) {
            const ChartRecord& leftRecord = left.records[l];
            // One record stands for its whole edge, so the later derivations of an edge are not
            // combined again. This is also what keeps suppressed records out.
            if (leftRecord.flags & ChartRecord::kNotFirst) continue;
            const uint16_t* leftFeatures = left.features.At(leftRecord.featureOffset);
            if (!FeatureTest(table, constraints, rule.firstConstraints, leftFeatures)) continue;
            for (std::size_t r = rightRecords; r < rightRecords + rightKey.count; ++r) {
                const ChartRecord& rightRecord = right.records[r];
                if (rightRecord.flags & ChartRecord::kNotFirst) continue;
                const uint16_t* rightFeatures = right.features.At(rightRecord.featureOffset);
                if (!FeatureTest(table, constraints, rule.secondConstraints, rightFeatures))
                    continue;
                if (!BuildFeatures(table, program, leftFeatures, rightFeatures, scratch_)) continue;
                const auto mother =
                    AssembleMotherFeatures(table, constraints, scratch_, rule.motherConstraints);
                ChartRecord derivation;
                derivation.category = std::uint16_t(rule.mother);
                // The lookup mark passes up when either daughter has it.
                derivation.flags = std::uint8_t((rule.PrimedMother() ? ChartRecord::kPrimed : 0) |
                                                ((leftRecord.flags | rightRecord.flags) &
                                                 ChartRecord::kLookupMark));
                // For a binary derivation, kind holds the split itself, so a split must never
                // equal kLexicalKind or kUnaryKind. BuildDerivation works out both daughter cells
                // from it, and first and second are record indexes within those cells.
                derivation.kind = std::uint8_t(split_);
                derivation.first = std::uint16_t(l);
                derivation.second = std::uint16_t(r);
                derivation.ruleRow = row;
                derivation.score = sentence_.parseBudget != 0
                                       ? scorer_.RuleScore(std::uint16_t(rule.mother), row) +
                                             leftRecord.score + rightRecord.score
                                       : 0.0f;
                AddDerivation(rule.MotherKey(), derivation, mother ? mother->data() : nullptr,
                              false);
            }
        }
    }
}

// Gives the rows of the unary rules whose daughter has this key. The count stays 0 for unranked
// keys and for categories beyond the rule index, so callers need no check of their own. With
// firstRule 100, 2 unary plain and 5 binary plain rules, a primed key starts at row 107.
void ChartParser::UnaryRules(std::uint16_t key, std::uint16_t& firstRow,
                             std::uint16_t& count) const {
    firstRow = 0;
    count = 0;
    const std::uint16_t category = key / 2;
    const auto& ruleIndex = grammar_.Data().ruleIndex;
    if (key >= kFirstUnrankedKey || category >= ruleIndex.size()) return;
    const RuleIndexEntry& entry = ruleIndex[category];
    if (key & 1) {
        firstRow = std::uint16_t(entry.firstRule + entry.unaryPlain + entry.binaryPlain);
        count = entry.unaryPrimed;
    } else {
        firstRow = entry.firstRule;
        count = entry.unaryPlain;
    }
}

// Walks every edge of every item, reading both sizes anew at each step so that items and edges
// added on the way are visited too. The walk's position is kept in closureStack_[0], because
// ApplyUnaryRuleList takes the current edge from the stack and compares each change with the walk.
void ChartParser::ApplyUnaryRules() {
    closureLevel_ = 0;
    Position& walk = closureStack_[0];
    for (walk.item = 0; walk.item < int(items_.size()); ++walk.item) {
        std::uint16_t firstRow, count;
        UnaryRules(items_[walk.item].key, firstRow, count);
        if (count == 0) continue;
        for (walk.edge = 0; walk.edge < int(items_[walk.item].edges.size()); ++walk.edge)
            ApplyUnaryRuleList(firstRow, count);
    }
    closureLevel_ = -1;
}

// Applies the given rules to the edge at the current closure level. It calls itself when a new
// derivation changes an edge the main walk has already left.
void ChartParser::ApplyUnaryRuleList(std::uint16_t firstRow, std::uint16_t ruleCount) {
    const FeatureTable& table = grammar_.Features();
    const ConstraintTable& constraints = grammar_.Constraints();
    for (std::uint16_t row = firstRow; row < firstRow + ruleCount; ++row) {
        // Entering a derivation may move the edge: find it afresh each time.
        const Position current = closureStack_[closureLevel_];
        const Item& item = items_[current.item];
        const Edge& edge = item.edges[current.edge];
        // Asked again for each rule, since a derivation entered by an earlier rule can alter the
        // edge. A segment cell goes on with pruned edges, but their derivations are entered as not
        // complete.
        if (!SegmentCell() && edge.Pruned()) return;
        const bool complete = SegmentCell() && !edge.Pruned();
        const GrammarRule& rule = grammar_.Rule(row);
        if (rule.Restricted() && !(cell_->flags & ChartCell::kRestrictedRules)) continue;
        const uint16_t* features = cell_->features.At(edge.featureOffset);
        if (!FeatureTest(table, constraints, rule.firstConstraints, features)) continue;
        // Cleared before each derivation, so that an item of 0 or more afterwards belongs to this
        // rule and not to an earlier one.
        changed_ = {};
        if (!BuildFeatures(table, grammar_.Program(rule), features, nullptr, scratch_)) continue;
        const auto mother =
            AssembleMotherFeatures(table, constraints, scratch_, rule.motherConstraints);
        ChartRecord derivation;
        derivation.category = std::uint16_t(rule.mother);
        derivation.flags = std::uint8_t((rule.PrimedMother() ? ChartRecord::kPrimed : 0) |
                                        edge.orderFlags);
        derivation.kind = ChartRecord::kUnaryKind;
        // Key and serial still name the daughter after items or edges have moved, which positions
        // would not. Reach and PackCell look it up by this pair.
        derivation.first = item.key;
        derivation.second = edge.serial;
        derivation.ruleRow = row;
        derivation.score = sentence_.parseBudget != 0
                               ? scorer_.RuleScore(std::uint16_t(rule.mother), row) + edge.score
                               : 0.0f;
        AddDerivation(rule.MotherKey(), derivation, mother ? mother->data() : nullptr, complete);

        // A change to an edge the walk has passed is closed at once.
        const Position walk = closureStack_[0];
        // With the walk at item 4, edge 1, a change to item 2 or to item 4, edge 0 is closed here,
        // while one to item 4, edge 2 or to item 6 waits for the walk. The comparison is with
        // level 0, even inside a nested closure.
        if (changed_.item >= 0 &&
            (changed_.item < walk.item || (changed_.item == walk.item && changed_.edge < walk.edge))) {
            // Checked before the push, so the stack is never written past its last level.
            if (closureLevel_ + 1 >= kClosureLevels) throw HitLimitException();
            std::uint16_t nestedRow, nestedCount;
            UnaryRules(items_[changed_.item].key, nestedRow, nestedCount);
            // The position is copied to the stack because the nested call resets changed_.
            closureStack_[++closureLevel_] = changed_;
            if (nestedCount != 0) ApplyUnaryRuleList(nestedRow, nestedCount);
            --closureLevel_;
        }
    }
}

}  // namespace pennaro
