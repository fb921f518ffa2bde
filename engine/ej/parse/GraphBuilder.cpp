/*
 * Turns the packed chart records into a graph of scored nodes. BuildRoots starts at the root
 * records of the cell spanning the whole sentence; BuildNodes and BuildDerivation then call each
 * other down to the lexical records, and each edge's finished node list is cached in its cell.
 * Within an edge, derivations with equal score keys share one node and differ only in the analyses
 * hung below it. table_ points to the hash table of the edge being built and is swapped during the
 * descent, so every insertion depends on it being set correctly.
 */
#include "engine/ej/parse/GraphBuilder.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/ej/features/FeatureVector.h"
#include "engine/ej/parse/ChoiceFilter.h"
#include "engine/ej/parse/ScoreWalkers.h"

namespace pennaro {

namespace {

// Feeds a head's codes and the characters of its names to the hash.
template <class Add>
void AddHeadToHash(const HeadRecord& head, Add& add) {
    // Codes end at the first 0 and names at the first null character, so whatever follows does not
    // affect the hash. Name bytes go in as unsigned, which gives the same value whether or not
    // char is signed.
    for (std::uint16_t code : head.codes) {
        if (code == 0) break;
        add(long(code));
    }
    for (const auto& name : head.names)
        for (std::size_t i = 0; i < name.size() && name[i]; ++i)
            add(long(static_cast<unsigned char>(name[i])));
}

}  // namespace

GraphBuilder::GraphBuilder(SentenceAnalysis& sentence, const GrammarTables& grammar)
    : sentence_(sentence), grammar_(grammar) {}

// Looks at the first analysis only, which is the best one in single-best mode, where AddAnalysis
// keeps just one. A node without analyses counts as 0.
float BestAnalysisScore(const ScoreGraphNode& node) {
    return node.analyses ? node.analyses->score : 0.0f;
}

// Builds all root records first and collects their node lists afterwards. A list leaves the cache
// when it is collected, and a kBuilt record without a cache entry yields null, so collecting
// earlier could starve another root record that has the same edge as a daughter.
void GraphBuilder::BuildRoots(ParseScorer& scorer) {
    Chart& chart = sentence_.chart;
    sentence_.roots.clear();
    sentence_.parse.SetScoreWalk(&RunBaseScoreWalk);
    const std::size_t n = chart.TokenCount();
    if (n != 0) {
        ChartCell& cell = chart.Cell(0, n - 1);
        const auto isRoot = [&](const ChartRecord& record) {
            return !(record.flags & (ChartRecord::kNotFirst | ChartRecord::kPrimed)) &&
                   record.category == grammar_.Specials().root;
        };
        std::vector<std::uint16_t> rootRecords;
        for (std::size_t r = 0; r < cell.records.size(); ++r) {
            if (!isRoot(cell.records[r]) || (cell.records[r].flags & ChartRecord::kInProgress))
                continue;
            rootRecords.push_back(std::uint16_t(r));
            BuildNodes(cell, std::uint16_t(r), scorer);
        }
        for (std::uint16_t r : rootRecords) {
            auto cached = std::lower_bound(
                cell.nodeCache.begin(), cell.nodeCache.end(), r,
                [](const auto& entry, std::uint16_t record) { return entry.first < record; });
            if (cached == cell.nodeCache.end() || cached->first != r) continue;
            for (ScoreGraphNode* node = cached->second; node; node = node->next)
                sentence_.roots.push_back(node);
            cell.nodeCache.erase(cached);
        }
    }
    // The fallback is built only when no root came out and the sentence allows it; otherwise roots
    // may stay empty and the parse count is 0.
    if (sentence_.roots.empty() && sentence_.fallbackAllowed) {
        BuildFallback(scorer);
        sentence_.fallbackRoots = 1;
    } else {
        sentence_.fallbackRoots = 0;
    }
    if (sentence_.IsSingleBest()) MoveBestRootToFront(sentence_.roots);
    float count = 0.0f;
    for (const ScoreGraphNode* root : sentence_.roots) count += root->derivations;
    sentence_.parseCount = count;
}

// On equal scores the earlier root wins. The rotation keeps the order of the others: a, b, c with
// c best becomes c, a, b.
void MoveBestRootToFront(std::vector<ScoreGraphNode*>& roots) {
    if (roots.empty()) return;
    auto best = roots.begin();
    for (auto it = best + 1; it != roots.end(); ++it)
        if (BestAnalysisScore(**it) > BestAnalysisScore(**best)) best = it;
    std::rotate(roots.begin(), best, best + 1);
}

// The binary search needs nodeCache sorted by record index. Null can mean no entry or an entry
// whose list is empty.
ScoreGraphNode* GraphBuilder::CachedNodes(const ChartCell& cell, std::uint16_t record) const {
    auto cached = std::lower_bound(
        cell.nodeCache.begin(), cell.nodeCache.end(), record,
        [](const auto& entry, std::uint16_t r) { return entry.first < r; });
    return cached != cell.nodeCache.end() && cached->first == record ? cached->second : nullptr;
}

// Builds the nodes of the edge whose first record is given, running on through the records while
// kMoreFollow is set. The result is cached even when it is empty, so an edge is built only once.
// An index beyond the records gives null.
ScoreGraphNode* GraphBuilder::BuildNodes(ChartCell& cell, std::uint16_t record, ParseScorer& scorer) {
    if (record >= cell.records.size()) return nullptr;
    if (cell.records[record].flags & ChartRecord::kBuilt) return CachedNodes(cell, record);
    // An edge that derives itself through unary rules adds nothing more.
    if (cell.records[record].flags & ChartRecord::kInProgress) return nullptr;
    cell.records[record].flags |= ChartRecord::kInProgress;

    // Builds nest as deep as the derivations do: the tables live on the heap
    // so that worker threads' stacks stay small.
    const auto table = std::make_unique<Table>();
    Table* outer = table_;
    for (std::size_t d = record; d < cell.records.size(); ++d) {
        const ChartRecord derivation = cell.records[d];
        table_ = table.get();
        BuildDerivation(cell, d, scorer);
        if (!(derivation.flags & ChartRecord::kMoreFollow)) break;
    }
    // The caller is in the middle of its own edge and must get its table back before it adds
    // nodes.
    table_ = outer;

    ScoreGraphNode* list = nullptr;
    // The same next pointer links the bucket chain and the result list, so the bucket moves on
    // before the node is relinked.
    for (ScoreGraphNode*& bucket : *table) {
        while (bucket) {
            ScoreGraphNode* node = bucket;
            bucket = node->next;
            node->next = list;
            list = node;
        }
    }
    if (sentence_.IsSingleBest()) list = PruneAnalyses(list);

    // Searched only now, because building a unary daughter inserts into this same cache and would
    // make an earlier iterator invalid.
    auto at = std::lower_bound(
        cell.nodeCache.begin(), cell.nodeCache.end(), record,
        [](const auto& entry, std::uint16_t r) { return entry.first < r; });
    cell.nodeCache.insert(at, {record, list});
    cell.records[record].flags =
        std::uint8_t((cell.records[record].flags & ~ChartRecord::kInProgress) | ChartRecord::kBuilt);
    return list;
}

// Fills in what the record and its cell determine. Heads, wordsCounted, shortestPart and balance
// are not set here although Hash and SameNode use them, so the key goes through NodeScore before
// FindOrAddNode. key.features points into the cell's own storage.
ScoreKey GraphBuilder::KeyOf(const ChartCell& cell, const ChartRecord& record) const {
    ScoreKey key;
    key.category = record.category;
    if (record.category >= kFirstPseudoCategory)
        key.flags |= kNodePseudo;
    else if (!grammar_.IsFunctionCategory(record.category))
        key.flags |= kNodeContent;
    if (record.flags & ChartRecord::kPrimed) key.flags |= kNodePrimed;
    if (record.ruleRow & ChartRecord::kPenalised) key.flags |= kNodePenalised;
    if (cell.flags & ChartCell::kRestrictedRules) key.flags |= kNodeRestrictedCell;
    if ((cell.flags & ChartCell::kPenalisedPhrases) && record.category < kFirstPseudoCategory)
        key.flags |= kNodePenalisedCell;
    key.featureOffset = record.featureOffset;
    key.features = cell.features.At(record.featureOffset);
    if (record.kind == ChartRecord::kLexicalKind) {
        key.flags |= kNodeLexical;
        key.ruleRow = -1;
    } else {
        key.ruleRow = std::int16_t(record.ruleRow & ~ChartRecord::kPenalised);
    }
    key.lengthMinusOne = std::uint16_t(cell.last - cell.first);
    key.last = cell.last;
    return key;
}

// Adds one analysis for each choice of translation, each daughter node, or each pair of daughter
// nodes, depending on the record's kind. Two left and three right nodes give six analyses to add;
// an empty daughter list gives none.
void GraphBuilder::BuildDerivation(ChartCell& cell, std::size_t index, ParseScorer& scorer) {
    Table* const mine = table_;
    const ChartRecord record = cell.records[index];
    if (record.kind == ChartRecord::kLexicalKind) {
        const FinePOS_EX& finePOS = sentence_.chart.Entries().at(record.first);
        for (const Paraphrase_EX& paraphrase : ChooseTranslations(finePOS)) {
            ScoreKey key = KeyOf(cell, record);
            key.hasChoice = true;
            key.choice = {finePOS, paraphrase};
            const float score = scorer.NodeScore(key, nullptr, nullptr, kNoRuleNumber);
            table_ = mine;
            AddAnalysis(FindOrAddNode(key), score, nullptr, nullptr, -1);
        }
        return;
    }
    const std::uint16_t ruleRow = record.ruleRow & std::uint16_t(~ChartRecord::kPenalised);
    if (record.kind == ChartRecord::kUnaryKind) {
        ScoreGraphNode* daughters = BuildNodes(cell, record.first, scorer);
        for (ScoreGraphNode* daughter = daughters; daughter; daughter = daughter->next) {
            ScoreKey key = KeyOf(cell, record);
            const float score = scorer.NodeScore(key, daughter, nullptr, ruleRow);
            table_ = mine;
            AddAnalysis(FindOrAddNode(key), score, daughter, nullptr, std::int16_t(ruleRow));
        }
        return;
    }
    // The mark is written to the stored record and the record is read again, so that KeyOf sees
    // it. ruleRow was masked above and stays a plain row number for scoring.
    if (CommaPenaltyApplies(cell, record)) cell.records[index].ruleRow |= ChartRecord::kPenalised;
    const ChartRecord penalised = cell.records[index];
    const std::uint16_t split = record.kind;
    // The split is the right daughter's length minus one: a cell over words 2 to 6 with split 1
    // has words 2 to 4 on the left and 5 to 6 on the right.
    ChartCell& left = sentence_.chart.Cell(cell.first, std::size_t(cell.last - split - 1));
    ChartCell& right = sentence_.chart.Cell(std::size_t(cell.last - split), cell.last);
    ScoreGraphNode* lefts = BuildNodes(left, record.first, scorer);
    ScoreGraphNode* rights = BuildNodes(right, record.second, scorer);
    for (ScoreGraphNode* l = lefts; l; l = l->next) {
        for (ScoreGraphNode* r = rights; r; r = r->next) {
            ScoreKey key = KeyOf(cell, penalised);
            const float score = scorer.NodeScore(key, l, r, ruleRow);
            table_ = mine;
            AddAnalysis(FindOrAddNode(key), score, l, r, std::int16_t(ruleRow));
        }
    }
}

std::vector<Paraphrase_EX> GraphBuilder::ChooseTranslations(const FinePOS_EX& finePOS) const {
    return pennaro::ChooseTranslations(sentence_, finePOS);
}

// With shortestPart 2, ruleRow 10, balance 1 and wordsCounted 4 the value starts at 31 + 28 = 59;
// head codes 5 and 3 add 5 * 1 and 3 * 2, giving 70. Weights run from 1 to 9 and carry on from
// head to head. Only fields that SameNode compares may enter, or equal keys could land in
// different buckets.
std::size_t GraphBuilder::Hash(const ScoreKey& key) {
    long value = long(float(key.shortestPart) * 3.0f + float(key.ruleRow) * 2.0f + key.balance * 5.0f) +
                 long(key.wordsCounted) * 7;
    unsigned weight = 1;
    const auto add = [&](long v) {
        value += v * long(weight);
        weight = weight == 9 ? 1 : weight + 1;
    };
    for (const HeadRecord& head : key.heads) AddHeadToHash(head, add);
    const long buckets = long(kBuckets);
    // A lexical key has ruleRow -1, so the value can be negative; adding the bucket count before
    // the second remainder keeps the index in range.
    return std::size_t(((value % buckets) + buckets) % buckets);
}

// Decides whether two derivations share a node. Features are not compared: a shared node keeps
// those of the key that created it.
bool GraphBuilder::SameNode(const ScoreGraphNode& node, const ScoreKey& key) {
    if (node.category != key.category || node.keyFlags != key.flags || node.ruleRow != key.ruleRow ||
        node.wordsCounted != key.wordsCounted || node.shortestPart != key.shortestPart ||
        node.balance != key.balance || node.lengthMinusOne != key.lengthMinusOne ||
        node.last != key.last)
        return false;
    if (bool(node.choice) != key.hasChoice) return false;
    if (node.choice && !(node.choice->finePOS.IsSame(key.choice.finePOS) &&
                         node.choice->paraphrase.IsSame(key.choice.paraphrase)))
        return false;
    return node.heads == key.heads;
}

ScoreGraphNode* GraphBuilder::FindOrAddNode(const ScoreKey& key) {
    ScoreGraphNode*& bucket = (*table_)[Hash(key)];
    for (ScoreGraphNode* node = bucket; node; node = node->next)
        if (SameNode(*node, key)) return node;
    auto* node = new (sentence_.nodePool.Allocate(sizeof(ScoreGraphNode))) ScoreGraphNode{};
    node->id = sentence_.nextId++;
    node->category = key.category;
    node->keyFlags = key.flags;
    node->ruleRow = key.ruleRow;
    if (key.hasChoice) {
        sentence_.choiceRecords.push_back(key.choice);
        // The node keeps a pointer to the element, so choiceRecords must not move its elements as
        // it grows.
        node->choice = &sentence_.choiceRecords.back();
    }
    node->lengthMinusOne = key.lengthMinusOne;
    node->last = key.last;
    node->wordsCounted = key.wordsCounted;
    node->shortestPart = key.shortestPart;
    node->balance = key.balance;
    node->heads = key.heads;
    if (key.features) {
        // Copied into the pool, so the node does not depend on the cell's feature storage.
        const std::size_t words = FeatureVectorLength(grammar_.Features(), key.features);
        auto* copy = static_cast<std::uint16_t*>(sentence_.nodePool.Allocate(words * sizeof(std::uint16_t)));
        std::copy_n(key.features, words, copy);
        node->features = copy;
    }
    node->next = bucket;
    bucket = node;
    return node;
}

NodeAnalysis* GraphBuilder::NewAnalysis() {
    NodeAnalysis* analysis = freeAnalyses_;
    if (analysis)
        freeAnalyses_ = analysis->next;
    else
        analysis = static_cast<NodeAnalysis*>(sentence_.nodePool.Allocate(sizeof(NodeAnalysis)));
    // Constructed anew in either case, which wipes the old fields of a reused analysis, its
    // free-list link included.
    return new (analysis) NodeAnalysis{};
}

// The memory stays in the pool and is only chained for NewAnalysis to reuse. The analysis must
// already be unlinked from its node, because next is overwritten.
void GraphBuilder::FreeAnalysis(NodeAnalysis* analysis) {
    analysis->next = freeAnalyses_;
    freeAnalyses_ = analysis;
}

// In single-best mode the score becomes the total of the subtree, and a node keeps one analysis:
// with 5.0 kept, a node score of 2.0 over daughters at 1.5 and 2.0 makes 5.5 and replaces it. A
// tie also replaces. Otherwise every analysis is kept with its own score, without the daughters'.
void GraphBuilder::AddAnalysis(ScoreGraphNode* node, float score, ScoreGraphNode* left,
                               ScoreGraphNode* right, std::int16_t ruleRow) {
    if (sentence_.IsSingleBest()) {
        if (left) score += BestAnalysisScore(*left);
        if (right) score += BestAnalysisScore(*right);
        NodeAnalysis* kept = node->analyses;
        if (!kept) {
            kept = NewAnalysis();
            kept->id = sentence_.nextId++;
            node->analyses = kept;
        } else if (score < kept->score) {
            kept = nullptr;
        }
        if (kept) {
            kept->left = left;
            kept->right = right;
            kept->ruleRow = ruleRow;
            kept->score = score;
        }
    } else {
        NodeAnalysis* analysis = NewAnalysis();
        analysis->id = sentence_.nextId++;
        analysis->left = left;
        analysis->right = right;
        analysis->ruleRow = ruleRow;
        analysis->score = score;
        analysis->next = node->analyses;
        node->analyses = analysis;
    }
    // Counts every derivation, also one whose analysis was not kept. A lexical one adds 1, a unary
    // one its daughter's count, and a binary one the product, so 2 and 3 add 6.
    if (!left)
        node->derivations += 1.0f;
    else
        node->derivations += left->derivations * (right ? right->derivations : 1.0f);
}

}  // namespace pennaro
