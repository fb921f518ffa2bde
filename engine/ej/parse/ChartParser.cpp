/*
 * Drives the parse of one sentence from token marks to graph roots. Run marks punctuation, lets
 * long sentences be cut into islands, then parses the chart window by window; ParseCell combines
 * the records of shorter finished cells, so the order of the loops matters. When a limit or the
 * memory runs out, the chart is reduced to a left-to-right cover of lexical records and the graph
 * is built from those instead. The steps share state through the sentence object, while the
 * members describing the current cell hold only during ParseCell.
 */
#include "engine/ej/parse/ChartParser.h"

#include <new>

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/HitLimitException.h"
#include "engine/ej/parse/GraphBuilder.h"
#include "engine/ej/parse/LongSentenceSegmenter.h"

namespace pennaro {

namespace {

// Parts of speech after which a word counts as punctuation.
constexpr int kPunctuationCodes[] = {14, 70, 259, 86, 268, 85, 186, 564, 214, 89};
// This code is also in kPunctuationCodes, so a comma word gets both marks.
constexpr int kCommaCode = 14;

}  // namespace

// The three arguments are kept by reference and must outlive the parser. The scorer made here
// rates lexical items; the graph gets a scorer of its own in Run or ParseWithFallback.
ChartParser::ChartParser(SentenceAnalysis& sentence, const GrammarTables& grammar,
                         const ParserServices& services)
    : sentence_(sentence), grammar_(grammar), services_(services),
      scorer_(sentence, grammar) {}

std::uint16_t ChartParser::Run() {
    // The sentence's own dictionaries stay referenced while the graph points
    // into them.
    const Dictionary_EX special = sentence_.specialDictionary;
    const Dictionary_EX properNoun = sentence_.properNounDictionary;
    try {
        SetTokenMarks();
        SegmentLongSentence(sentence_);
        if (sentence_.flags & SentenceAnalysis::kFallbackOnly) {
            ParseWithFallback();
        } else {
            ParseAllCells();
            ParseScorer scorer(sentence_, grammar_);
            GraphBuilder(sentence_, grammar_).BuildRoots(scorer);
            FreeCellRecords();
        }
    } catch (const HitLimitException&) {
        // ParseWithFallback sets kFallbackUsed before anything else, so a limit hit inside the
        // fallback is passed on to the caller instead of starting the fallback a second time.
        if ((sentence_.flags & SentenceAnalysis::kFallbackUsed) || !sentence_.fallbackAllowed) throw;
        FreeAfterLimit();
        ParseWithFallback();
        return kParsedByFallback;
    } catch (const std::bad_alloc&) {
        if ((sentence_.flags & SentenceAnalysis::kFallbackUsed) || !sentence_.fallbackAllowed) throw;
        FreeAfterLimit();
        ParseWithFallback();
        return kParsedByFallback;
    }
    // A first root whose derivation count is below one half, in effect zero, is treated like
    // having no root.
    if (sentence_.roots.empty() || sentence_.roots.front()->derivations < 0.5f) return kNoParse;
    if (sentence_.fallbackRoots || (sentence_.flags & SentenceAnalysis::kFallbackOnly))
        return kParsedByFallback;
    return kParsed;
}

// Must run before the cells are parsed or covered, since both empty the item lists read here. Only
// one-token cells are looked at, so a longer lexical item does not mark its words.
void ChartParser::SetTokenMarks() {
    const std::size_t n = sentence_.chart.TokenCount();
    sentence_.punctuationMarks.assign(n + 1, 0);
    sentence_.commaMarks.assign(n, 0);
    const std::vector<FinePOS_EX>& entries = sentence_.chart.Entries();
    for (std::size_t word = 0; word < n; ++word) {
        for (const LexicalItem& item : sentence_.chart.Cell(word, word).items) {
            if (item.entryIndex >= entries.size()) continue;
            const int pos = entries[item.entryIndex].GetPOS();
            for (int code : kPunctuationCodes)
                if (pos == code) sentence_.punctuationMarks[word] = 1;
            if (pos == kCommaCode) sentence_.commaMarks[word] = 1;
            if (sentence_.punctuationMarks[word] && sentence_.commaMarks[word]) break;
        }
    }
    // The extra slot past the last token makes the end of the sentence count as punctuation.
    sentence_.punctuationMarks[n] = 1;
}

// Parses each island as a window of its own, shorter ones first, and the whole sentence last. The
// loop stops before the full-length cell because the final call handles it whether or not it is
// marked as an island. The derivation count starts again here and then runs across all windows.
void ChartParser::ParseAllCells() {
    sentence_.edgeCount = 0;
    const std::uint16_t n = std::uint16_t(sentence_.chart.TokenCount());
    if (n == 0) return;
    for (std::uint16_t q = 0; q + 1 < n; ++q)
        for (std::uint16_t r = q; r < n; ++r)
            if (CellOf(q, r).flags & ChartCell::kIsland) ParseWindow(q, r);
    ParseWindow(std::uint16_t(n - 1), std::uint16_t(n - 1));
}

// The window covers tokens d-c to d, and q is a span's length minus one. With c = 3 and d = 7 the
// window is tokens 4 to 7, and q = 1 visits the spans 4-5, 5-6 and 6-7.
void ChartParser::ParseWindow(std::uint16_t c, std::uint16_t d) {
    for (std::uint16_t q = 0; q <= c; ++q) {
        for (std::uint16_t r = std::uint16_t(d - c + q); r <= d; ++r) {
            const ChartCell& cell = CellOf(q, r);
            // A sealed cell lies inside a window that is already finished, and its contents must
            // not change.
            if (cell.flags & ChartCell::kSealed) continue;
            // A smaller island was parsed as its own window earlier; parsing it again would seed
            // and combine it twice. The window's own top cell has q == c and goes through.
            if ((cell.flags & ChartCell::kIsland) && q != c) continue;
            try {
                ParseCell(q, r);
            } catch (...) {
                ReleaseWorkingRecords();
                throw;
            }
        }
    }
    // Only the window's own span may combine with what lies outside it.
    if (c != 0)
        for (std::uint16_t q = 0; q < c; ++q)
            for (std::uint16_t r = std::uint16_t(d - c + q); r <= d; ++r)
                CellOf(q, r).flags |= ChartCell::kSealed;
}

// The order is fixed: seed, binary rules, pruning, unary rules, packing, indexing. Longer spans
// read this cell only in its packed form, so the working records can go at the end.
void ChartParser::ParseCell(std::uint16_t q, std::uint16_t r) {
    // The split loop below visits q pairs of cells.
    sentence_.Budget().SpendCellPairs(q);
    lengthMinusOne_ = q;
    last_ = r;
    cell_ = &CellOf(q, r);
    ReleaseWorkingRecords();

    // Lexical edges enter while the beam is off, so they neither take up beam places nor get
    // pruned by it.
    beamActive_ = false;
    SeedCell();
    // A parse budget of zero switches ranking off, and segment cells decide by category instead of
    // by score.
    beamActive_ = sentence_.parseBudget != 0 && !SegmentCell();
    beam_.clear();
    // Here n is the right part's length minus one. For q = 3, r = 7 and n = 0, the left cell
    // covers tokens 4 to 6 and the right one token 7.
    for (std::uint16_t n = 0; n < q; ++n) {
        split_ = n;
        const ChartCell& left = CellOf(std::uint16_t(q - n - 1), std::uint16_t(r - n - 1));
        const ChartCell& right = CellOf(n, r);
        if (!(left.flags & ChartCell::kSealed) && !(right.flags & ChartCell::kSealed))
            ApplyBinaryRules(left, right);
    }
    // Only what binary rules built competes for the beam.
    beamActive_ = false;
    if (!SegmentCell()) PruneCell();
    ApplyUnaryRules();
    if (SegmentCell() && AcceptSegment()) ApplyUnaryRules();
    PackCell();
    if (sentence_.IsSingleBest()) SuppressRivals();
    IndexCell();
    ReleaseWorkingRecords();
    sentence_.Budget().SpendChartBytes(cell_->records.capacity() * sizeof(ChartRecord) +
                                       cell_->keyIndex.capacity() * sizeof(CellIndexEntry) +
                                       cell_->features.CapacityBytes());
}

void ChartParser::ParseWithFallback() {
    sentence_.flags |= SentenceAnalysis::kFallbackUsed;
    PickLexicalCover();
    ParseScorer scorer(sentence_, grammar_);
    GraphBuilder(sentence_, grammar_).BuildRoots(scorer);
    FreeCellRecords();
}

// Goes from left to right and takes the longest span at each start that has a lexical reading;
// scores only choose between readings of the same span. If span 2-4 is taken, cover becomes 5 and
// starts 3 and 4 are skipped. A start without any lexical reading stays uncovered.
void ChartParser::PickLexicalCover() {
    Chart& chart = sentence_.chart;
    const std::size_t n = chart.TokenCount();
    std::vector<bool> picked(chart.CellCount(), false);
    std::size_t cover = 0;
    for (std::size_t start = 0; start < n; ++start) {
        if (start < cover) continue;
        // Tests before decrementing, so last runs from n - 1 down to start without the unsigned
        // value wrapping at zero.
        for (std::size_t last = n; last-- > start;) {
            ChartCell& cell = chart.Cell(start, last);
            sentence_.Budget().SpendFallbackSteps(1 + cell.records.size() + cell.items.size());
            const std::uint16_t lengthMinusOne = std::uint16_t(last - start);
            // A parsed cell offers its lexical records, an unparsed one its items.
            int best = -1;
            float bestScore = 0.0f;
            ChartRecord chosen;
            FeatureBits features;
            for (std::size_t k = 0; k < cell.records.size(); ++k) {
                const ChartRecord& record = cell.records[k];
                if (record.kind != ChartRecord::kLexicalKind) continue;
                if (best < 0 || record.score > bestScore) {
                    best = int(k);
                    bestScore = record.score;
                    chosen = record;
                }
            }
            if (best >= 0) {
                // Copied to a local vector because the cell's parse is freed below, before the
                // features are appended to it again.
                const uint16_t* vector = cell.features.At(chosen.featureOffset);
                if (vector)
                    features.assign(vector, vector + FeatureVectorLength(grammar_.Features(), vector));
            } else {
                for (const LexicalItem& item : cell.items) {
                    if (item.kind != LexicalItem::kLexicalKind) continue;
                    const FinePOS_EX& choice = chart.Entries().at(item.entryIndex);
                    const float score = scorer_.LexicalItemScore(choice, lengthMinusOne, std::uint16_t(last));
                    // On equal scores the earlier item stays, as with the records above.
                    if (best >= 0 && score <= bestScore) continue;
                    best = 0;
                    bestScore = score;
                    chosen = ChartRecord{};
                    chosen.category = std::uint16_t(choice.GetPOS());
                    chosen.flags = item.flags;
                    chosen.kind = ChartRecord::kLexicalKind;
                    chosen.first = item.entryIndex;
                    chosen.ruleRow = item.ruleRow;
                    chosen.score = score;
                    const FeatureStrings strings = choice.GetFeatureStrings();
                    features.clear();
                    if (strings.Field(0)[0] || strings.Field(1)[0] || strings.Field(2)[0])
                        features = StringsToFeatures(grammar_.Features(), chosen.category,
                                                     {strings.Field(0), strings.Field(1), strings.Field(2)});
                }
            }
            if (best < 0) continue;
            chosen.flags &= ChartRecord::kPrimed | 0x08 | ChartRecord::kPreferred | ChartRecord::kLookupMark;
            chosen.second = 0;
            cell.FreeParse();
            cell.items = {};
            chosen.featureOffset =
                features.empty() ? 0 : AppendFeatures(cell.features, grammar_.Features(), features.data());
            cell.records = {chosen};
            // The index has to match the single record that is left: one live key with a count of
            // one.
            CellIndexEntry entry;
            entry.key = chosen.Key();
            entry.count = 1;
            entry.featureOffset = chosen.featureOffset;
            entry.flags = CellIndexEntry::kLive;
            cell.keyIndex = {entry, CellIndexEntry{}};
            // Pointer distance from cell 0 gives the flat index that CellAt takes; the last loop
            // uses it to spare the picked cells.
            picked[std::size_t(&cell - &chart.CellAt(0))] = true;
            cover = last + 1;
            break;
        }
    }
    // Whatever was not picked loses its records, so that the graph is built from the cover alone.
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        if (picked[c]) continue;
        ChartCell& cell = chart.CellAt(c);
        cell.records = {};
        cell.keyIndex = {};
    }
}

// Called once BuildRoots has returned; the cells' feature stores are left in place.
void ChartParser::FreeCellRecords() {
    Chart& chart = sentence_.chart;
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        ChartCell& cell = chart.CellAt(c);
        cell.records = {};
        cell.keyIndex = {};
    }
    sentence_.recordPool.Release(true);
}

void ChartParser::FreeAfterLimit() {
    ReleaseWorkingRecords();
    sentence_.roots.clear();
    sentence_.nodePool.Release(true);
    sentence_.choiceRecords.clear();
    Chart& chart = sentence_.chart;
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        ChartCell& cell = chart.CellAt(c);
        cell.nodeCache.clear();
        // Parsed cells keep their records for the lexical cover, which
        // rebuilds the features of what it picks.
        if (cell.records.empty()) cell.features.Clear();
    }
}

// Has to run before ParseAllCells, which reads the island flags. A sentence of exactly
// kLongSentenceTokens tokens is already segmented.
void SegmentLongSentence(SentenceAnalysis& sentence) {
    if (!sentence.segmentLongSentences || !sentence.splitPatterns) return;
    if (sentence.chart.TokenCount() < kLongSentenceTokens) return;
    LongSentenceSegmenter(sentence, *sentence.splitPatterns).Run();
}

}  // namespace pennaro
