// The last passes of lookup over the chart: single-best reduction, cells cut
// to size, capitalisation marks of the one-word cells.
#include <algorithm>

#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {

void LexicalLookup::ReduceToVariantFour() {
    const std::size_t n = chart_.TokenCount();
    // Longest spans first; within a length, by last token.
    for (std::size_t length = n; length >= 1; --length) {
        for (std::size_t last = length - 1; last < n; ++last) {
            ReduceCellToVariantFour(chart_.Cell(last + 1 - length, last));
        }
    }
}

void LexicalLookup::ReduceCellToVariantFour(ChartCell& cell) {
    auto isVariantFour = [this](const LexicalItem& item) {
        return EffectiveVariant(sentence_, chart_.ChoiceOf(item)) == 4;
    };
    if (std::none_of(cell.items.begin(), cell.items.end(), isVariantFour)) return;
    const std::size_t f = cell.first;
    const std::size_t l = cell.last;
    const std::size_t n = chart_.TokenCount();
    constexpr std::uint16_t kBlocking = ChartCell::kHasVariantFour | ChartCell::kPosSegment;
    bool blocked = false;
    // Cells that start before it and end inside it but before its end, or
    // start inside it after its start and end beyond it.
    for (std::size_t a = 0; a < f && !blocked; ++a)
        for (std::size_t b = f; b < l && !blocked; ++b)
            blocked = (chart_.Cell(a, b).flags & kBlocking) != 0;
    for (std::size_t a = f + 1; a <= l && !blocked; ++a)
        for (std::size_t b = l + 1; b < n && !blocked; ++b)
            blocked = (chart_.Cell(a, b).flags & kBlocking) != 0;
    if (blocked) return;
    for (std::size_t a = f; a <= l; ++a)
        for (std::size_t b = a; b <= l; ++b)
            if (a != f || b != l) chart_.Cell(a, b).Empty();
    cell.flags |= ChartCell::kReducedToVariantFour;
    std::erase_if(cell.items, [&](const LexicalItem& item) { return !isVariantFour(item); });
}

void LexicalLookup::ShrinkCells() {
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        auto& items = chart_.CellAt(c).items;
        if (items.capacity() <= std::max<std::size_t>(items.size(), 1)) continue;
        std::vector<LexicalItem> exact;
        exact.reserve(std::max<std::size_t>(items.size(), 1));
        exact.assign(items.begin(), items.end());
        items.swap(exact);
    }
}

void LexicalLookup::SetCapitalisationFlags() {
    for (std::size_t k = 0; k < sentence_.tokens.size(); ++k) {
        const AnalysisToken& token = sentence_.tokens[k];
        ChartCell& cell = chart_.Cell(k, k);
        if (!token.text.empty() && token.text[0] >= 'A' && token.text[0] <= 'Z')
            cell.flags |= ChartCell::kFirstCapital;
        if (token.Has(AnalysisToken::kMidSentenceCapital))
            cell.flags |= ChartCell::kMidSentenceCapital;
        if (token.Has(AnalysisToken::kMatchedCapital)) cell.flags |= ChartCell::kMatchedCapital;
        if (token.Has(AnalysisToken::kMatchedSmall)) cell.flags |= ChartCell::kMatchedSmall;
    }
}

}  // namespace pennaro
