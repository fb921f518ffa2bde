/*
 * Fills the chart with dictionary entries for spans of tokens, then narrows and marks it in a
 * fixed run of steps. LookUpSentenceWords prepares the sentence and starts Run. The lookup steps
 * pass entries through AddAcceptable to Add, which stores the choice in the chart's entries and a
 * small item pointing to it in the span's cell. The filters drop items but leave the entries in
 * place, so the indexes of the remaining items stay valid.
 */
#include "engine/ej/lookup/LexicalLookup.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/lookup/ChoicePredicates.h"
#include "engine/ej/lookup/ConstructionNames.h"
#include "engine/ej/lookup/HyphenSpans.h"
#include "engine/ej/lookup/LookupKey.h"
#include "engine/ej/lookup/SearchBudget.h"

namespace pennaro {

namespace {

// Remembers whether the dictionary said that longer headwords beginning
// with the key may exist.
class ReasonForFurtherLookupsHelper final : public MaybeAnyLongerCallback {
public:
    void MaybeAnyLonger() override { maybeLonger = true; }
    bool maybeLonger = false;
};

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }

bool IsPeriodText(const std::string& text) { return text == "." || text == kPeriodOrZeroText; }

// The longest span the narrowed walk tries (LookUpWords).
constexpr std::size_t kNarrowSpanTokens = 16;

}  // namespace

// Keeps references only, so the sentence, chart and services must outlive this object.
LexicalLookup::LexicalLookup(SentenceAnalysis& sentence, Chart& chart,
                             const LookupServices& services)
    : sentence_(sentence), chart_(chart), services_(services) {}

// The order matters. Reset makes the cells that Add writes to, and the budget is set before
// LookUpWords spends it. Representatives are chosen after the two filters, so an item they dropped
// is not picked. Domains are counted after the single-best reduction, so cells it emptied add
// nothing.
std::uint16_t LexicalLookup::Run(const Dictionary_EX& dictionarySet) {
    chart_.Reset(sentence_.tokenCount);
    SetSearchBudget(sentence_);
    LookUpWords(dictionarySet);
    LookUpPosSettings(dictionarySet);
    ApplyCompanionFilter();
    ApplyExclusionFilter();
    ChooseRepresentatives();
    AddAllCapitalEntries();
    const std::uint16_t unknown = AddSpecialEntries();
    ReconcileTechnicalEntries();
    FindHyphenSpans(sentence_);
    AddSpanEntries();
    MarkLiteralStretches();
    ApplyPosSpans(sentence_.specialDictionary);
    SelectVariantFive();
    if (sentence_.IsSingleBest()) ReduceToVariantFour();
    CountDomains();
    PruneByDomain();
    ShrinkCells();
    SetCapitalisationFlags();
    return unknown;
}

// A variant the sentence does not allow counts as 0: code 2 with variant2Allowed off gives 0,
// while 1 and 4 pass through unchanged.
int LexicalLookup::EffectiveVariant(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS) {
    const int variant = finePOS.GetVariantCode();
    if (variant == 2 && !sentence.variant2Allowed) return 0;
    if (variant == 5 && !sentence.variant5Allowed) return 0;
    return variant;
}

void LexicalLookup::Add(const FinePOS_EX& choice, std::size_t first, std::size_t length,
                        bool restricted) {
    ChartCell& cell = chart_.Cell(first, first + length - 1);
    auto& entries = chart_.Entries();
    // Items name their choice by a 16-bit index and cells count them in 16
    // bits: what would overflow either is not added.
    if (entries.size() >= Chart::kMaxEntries || cell.items.size() >= Chart::kMaxItemsPerCell)
        return;
    LexicalItem item;
    item.kind = LexicalItem::kLexicalKind;
    // Taken before the push, so it names the slot the choice is about to fill; the limit above
    // keeps it at 65534 or less.
    item.entryIndex = static_cast<std::uint16_t>(entries.size());
    entries.push_back(choice);
    const int variant = choice.GetVariantCode();
    const int effective = EffectiveVariant(sentence_, choice);
    if (choice.GetMarkA0()) item.flags |= LexicalItem::kMarkA0;
    if (variant == 4 || variant == 1) item.flags |= LexicalItem::kVariantFourOrOne;
    if (effective == 2 || effective == 5) item.flags |= LexicalItem::kVariantTwoOrFive;
    if (restricted) cell.flags |= ChartCell::kRestrictedRules;
    if (effective == 4) cell.flags |= ChartCell::kHasVariantFour;
    const int pos = choice.GetPOS();
    if (pos == 55) cell.flags |= ChartCell::kHasStartLiteral;
    if (pos == 56) cell.flags |= ChartCell::kHasEndLiteral;
    // Capacity grows in steps of 30 rather than by the library's own growth; ShrinkCells later
    // trims what is left over.
    if (cell.items.size() == cell.items.capacity())
        cell.items.reserve(cell.items.capacity() + ChartCell::kItemGrowth);
    cell.items.push_back(item);
}

// A word is refused when all its paraphrases have the learned value -1; one that is untaught or
// has another value keeps it. With a learning interface but no paraphrases, the loop finds nothing
// and the word is refused.
bool LexicalLookup::IsAcceptable(const FinePOS_EX& finePOS) const {
    auto* learning = finePOS.GetEntry().GetDictionary().GetLearningInterface(true);
    if (!learning) return true;
    for (auto it = finePOS.GetParaphrases(); !it.AtEnd(); it.Advance()) {
        float value = 0.0f;
        if (!learning->GetLearned(finePOS, it.Current(), &value) || value != -1.0f) return true;
    }
    return false;
}

void LexicalLookup::AddAcceptable(const Entry_EX& entry, std::size_t first, std::size_t last) {
    for (auto it = entry.GetFinePOSes(); !it.AtEnd(); it.Advance()) {
        const FinePOS_EX finePOS = it.Current();
        if (IsAcceptable(finePOS)) Add(finePOS, first, last - first + 1, false);
    }
}

void LexicalLookup::LookUpWords(const Dictionary_EX& dictionarySet) {
    auto& tokens = sentence_.tokens;
    const std::size_t n = tokens.size();
    EffortBudget& budget = sentence_.Budget();
    ReasonForFurtherLookupsHelper helper;
    for (std::size_t s = 0; s < n; ++s) {
        // Whether the dictionaries said that a key longer than the last
        // span's may exist.
        bool longerMayExist = true;
        // Within the budget every span is tried. Past it, a span of several
        // tokens is tried only when the span one token shorter may have
        // longer headwords, up to kNarrowSpanTokens tokens; a one-token span
        // is always tried, so every word still reaches the chart.
        auto mayLookUp = [&](std::size_t e, std::size_t keyBytes) {
            // The budget is asked first, even for one-token spans. Once it refuses, a start at
            // token 0 can reach token 15 at most, which makes 16 tokens.
            if (budget.TrySpendLookupBytes(keyBytes)) return true;
            return e == s || (longerMayExist && e - s < kNarrowSpanTokens);
        };
        for (std::size_t e = s; e < n; ++e) {
            bool stop = false;
            bool anyLonger = false;
            // The second attempt builds the other form of the key, and is made only when the first
            // key was comma-spaced and the dictionary reported longer headwords. A missing key
            // ends this start on the first attempt, but only the attempts on the second.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const auto key = BuildLookupKey(tokens, s, e, attempt == 0);
                if (!key) {
                    stop = attempt == 0;
                    break;
                }
                if (!mayLookUp(e, key->text.size())) {
                    stop = true;
                    break;
                }
                // All lookups share the helper, so an earlier answer must be cleared before each
                // one.
                helper.maybeLonger = false;
                for (auto it = dictionarySet.Lookup(key->text, &helper); !it.AtEnd(); it.Advance()) {
                    const Entry_EX entry = it.Current();
                    MarkHeadwordCase(tokens, s, e, entry.GetHeadword(), key->text);
                    // A final period may belong to the headword or just follow it. With a period
                    // at token 2, an entry found for 0..2 goes on 0..1, and also on 0..2 if
                    // another token follows. The test e > s keeps e - 1 from falling before the
                    // start.
                    if (e > s && IsPeriodText(tokens[e].text)) {
                        if (e + 1 < n) AddAcceptable(entry, s, e);
                        AddAcceptable(entry, s, e - 1);
                    } else {
                        AddAcceptable(entry, s, e);
                    }
                }
                anyLonger = anyLonger || helper.maybeLonger;
                if (!(helper.maybeLonger && key->commaSpaced)) break;
            }
            // Longer spans from this start only make longer keys (or were
            // given up with the budget).
            if (stop) break;
            longerMayExist = anyLonger;
        }
    }
}

void LexicalLookup::LookUpPosSettings(const Dictionary_EX& dictionarySet) {
    const std::size_t n = sentence_.tokens.size();
    for (const TokenPosSetting& setting : sentence_.posSettings) {
        // Negative, reversed and overlong settings are skipped. The first two tests prove last
        // nonnegative before it is cast.
        if (setting.first < 0 || setting.last < setting.first ||
            static_cast<std::size_t>(setting.last) >= n)
            continue;
        for (auto it = dictionarySet.Lookup(setting.text); !it.AtEnd(); it.Advance())
            AddAcceptable(it.Current(), setting.first, setting.last);
    }
}

// The first pass collects field 0 of each item where it begins with a small letter. The second
// drops an item if any such field is neither collected nor a construction name. An item's own
// field 0 is always among the collected names, so only its later fields can fail. Names stay
// collected when their item is dropped, so the order of the cells does not matter.
void LexicalLookup::ApplyCompanionFilter() {
    std::set<std::string, std::less<>> named;
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        for (const LexicalItem& item : chart_.CellAt(c).items) {
            const FeatureStrings strings = chart_.ChoiceOf(item).GetFeatureStrings();
            if (IsSmallLetter(strings.Field(0)[0])) named.insert(strings.Field(0));
        }
    }
    auto unnamedCompanion = [&](const LexicalItem& item) {
        const FeatureStrings strings = chart_.ChoiceOf(item).GetFeatureStrings();
        for (int i = 0; i < FeatureStrings::kFieldCount; ++i) {
            const std::string_view field = strings.Field(i);
            if (field.empty() || !IsSmallLetter(field.front())) continue;
            if (!named.contains(field) && !IsConstructionName(field)) return true;
        }
        return false;
    };
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        auto& items = chart_.CellAt(c).items;
        std::erase_if(items, unnamedCompanion);
    }
}

void LexicalLookup::ApplyExclusionFilter() {
    auto allExcluded = [this](const LexicalItem& item) {
        const FinePOS_EX& choice = chart_.ChoiceOf(item);
        ChoiceLearning* learning = ActiveLearningOf(choice);
        // Without a learning interface the item is kept here, whatever its style or domain.
        if (!learning) return false;
        for (auto it = choice.GetParaphrases(); !it.AtEnd(); it.Advance()) {
            if (!IsExcludedChoice(sentence_, choice, it.Current(), learning)) return false;
        }
        return true;
    };
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) std::erase_if(chart_.CellAt(c).items, allExcluded);
}

int LexicalLookup::VisitCells(const ChartCell& target, bool containing, bool crossing, bool inside,
                              bool same, CellCallback callback, void* data) {
    return VisitChartCells(chart_, target, containing, crossing, inside, same, callback, data);
}

int LexicalLookup::VisitChartCells(Chart& chart, const ChartCell& target, bool containing, bool crossing,
                                   bool inside, bool same, CellCallback callback, void* data) {
    const int f = target.first;
    const int l = target.last;
    for (std::size_t c = 0; c < chart.CellCount(); ++c) {
        ChartCell& cell = chart.CellAt(c);
        const int g = cell.first;
        const int m = cell.last;
        const bool isSame = g == f && m == l;
        // For a target of 2..4, cells 1..3 and 3..5 count as crossing, but 1..2 and 4..5, which
        // share only an end token with it, do not.
        const bool visit = (containing && g <= f && m >= l && !isSame) ||
                           (crossing && ((g < f && f < m && m < l) || (f < g && g < l && l < m))) ||
                           (inside && f <= g && m <= l && !isSame) || (same && isSame);
        if (!visit) continue;
        if (const int result = callback(cell, data)) return result;
    }
    return 0;
}

void LexicalLookup::ClearCells(const ChartCell& target, bool containing, bool crossing, bool inside,
                               bool same) {
    VisitCells(target, containing, crossing, inside, same,
               [](ChartCell& cell, void*) {
                   // Empties the items and the representative but leaves the cell's flags and
                   // segment entries; returning 0 keeps the walk going.
                   cell.Empty();
                   return 0;
               },
               nullptr);
}

// A missing choice loses to a present one, and two missing ones tie. A candidate of variant 5
// beats any other variant, a 2 loses to a 5, and otherwise dictionary priority decides for these
// two. A candidate of any other variant loses to whatever is current.
int LexicalLookup::PreferChoice(const SentenceAnalysis& sentence, const FinePOS_EX* candidate,
                                const FinePOS_EX* current) {
    if (!current) return candidate ? 1 : 0;
    if (!candidate) return -1;
    const int x = EffectiveVariant(sentence, *candidate);
    const int y = EffectiveVariant(sentence, *current);
    auto priority = [&sentence](const FinePOS_EX& choice) {
        const auto id = choice.GetEntry().GetDictionary().GetDictionaryId();
        return sentence.DictionaryPriority(static_cast<std::uint16_t>(id));
    };
    // Truncation makes a gap below one a tie: 3.5 against 3.0 gives 0, 4.5 against 3.0 gives 1.
    const int difference = static_cast<int>(std::trunc(priority(*candidate) - priority(*current)));
    if (x == 5) return y == 5 ? difference : 1;
    if (x == 2) return y == 5 ? -1 : difference;
    return -1;
}

void LexicalLookup::ChooseRepresentatives() {
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        ChartCell& cell = chart_.CellAt(c);
        // The walk runs backwards and only a positive result replaces the representative, so on a
        // tie the item added later stays.
        for (auto it = cell.items.rbegin(); it != cell.items.rend(); ++it) {
            const FinePOS_EX& choice = chart_.ChoiceOf(*it);
            const int variant = EffectiveVariant(sentence_, choice);
            if (variant != 2 && variant != 5) continue;
            if (PreferChoice(sentence_, &choice, cell.representative.get()) > 0)
                cell.representative = std::make_unique<FinePOS_EX>(choice);
        }
    }
}

// Five unknown words in nine tokens give 57, as 9 is below 10. Five in ten give 56, and so do four
// in four.
std::uint16_t UnknownWordResult(std::uint16_t unknownWords, std::uint16_t tokenCount) {
    if (unknownWords > 4 && tokenCount < 2 * unknownWords) return kTooManyWordsUnknown;
    if (unknownWords > 0) return kSomeWordsUnknown;
    return 0;
}

std::uint16_t LookUpSentenceWords(SentenceAnalysis& sentence, Chart& chart,
                                  SentenceAnalysis::UnknownWordCallback callback, void* data,
                                  const Dictionary_EX& dictionarySet,
                                  const LookupServices& services) {
    sentence.unknownWordCallback = callback;
    sentence.unknownWordData = data;
    // Must be set before Run, which asks for single-best mode when it reaches the reduction to
    // variant four.
    if (sentence.analysisMode == 1) sentence.flags |= SentenceAnalysis::kSingleBest;
    LexicalLookup lookup(sentence, chart, services);
    return UnknownWordResult(lookup.Run(dictionarySet), sentence.tokenCount);
}

}  // namespace pennaro
