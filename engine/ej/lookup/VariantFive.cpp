// Variant-5 selection: the preferred variant-5 words claim their stretch of
// the sentence; every cell that overlaps a chosen one is emptied.
#include <optional>
#include <set>

#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/PosSettingMatch.h"

namespace pennaro {

// First finds for each start token the end of its preferred variant-5 word, then repeatedly takes
// the best of these over the whole sentence. Each round drops at least the chosen start from best,
// and chosen keeps the same cell from coming back, so the loop ends when no start has a candidate.
void LexicalLookup::SelectVariantFive() {
    const std::size_t n = chart_.TokenCount();
    auto representative = [this](std::size_t f, std::size_t l) {
        return chart_.Cell(f, l).representative.get();
    };
    auto isVariantFive = [&](std::size_t f, std::size_t l) {
        const FinePOS_EX* choice = representative(f, l);
        return choice && EffectiveVariant(sentence_, *choice) == 5;
    };
    // A chosen cell is not offered again by the recomputation of the earlier
    // starts: choosing it again would change nothing.
    std::set<std::pair<std::size_t, std::size_t>> chosen;
    std::vector<std::optional<std::size_t>> best(n);
    for (std::size_t length = 1; length <= n; ++length) {
        for (std::size_t l = length - 1; l < n; ++l) {
            const std::size_t f = l + 1 - length;
            if (!isVariantFive(f, l)) continue;
            if (!best[f]) {
                best[f] = l;
                continue;
            }
            const int preference = PreferChoice(sentence_, representative(f, l), representative(f, *best[f]));
            // On equal preference the longer stretch wins.
            if (preference > 0 || (preference == 0 && l > *best[f])) best[f] = l;
        }
    }
    for (;;) {
        std::optional<std::size_t> s;
        for (std::size_t f = 0; f < n; ++f) {
            if (!best[f]) continue;
            // A later start must be strictly preferred, so on a tie the earliest start stays.
            if (!s || PreferChoice(sentence_, representative(f, *best[f]),
                                   representative(*s, *best[*s])) >= 1)
                s = f;
        }
        if (!s) return;
        const std::size_t start = *s;
        const std::size_t end = *best[start];
        chosen.emplace(start, end);
        ChartCell& cell = chart_.Cell(start, end);
        // The last argument spares the chosen cell itself, whose items are filtered at the end of
        // the round.
        ClearCells(cell, true, true, true, false);
        // Drops the candidates that share a token with the chosen stretch, its own included. With
        // 2..4 chosen, a candidate 1..3 goes and 0..1 stays.
        for (std::size_t i = 0; i <= end; ++i) {
            if (best[i] && *best[i] >= start) best[i].reset();
        }
        // Earlier starts may still have a shorter word that ends before the chosen stretch.
        // Because x grows and a tie replaces the winner, the longest of equals is taken.
        for (std::size_t i = 0; i < start; ++i) {
            std::optional<std::size_t> winner;
            for (std::size_t x = i; x < start; ++x) {
                if (!isVariantFive(i, x) || chosen.contains({i, x})) continue;
                if (!winner ||
                    PreferChoice(sentence_, representative(i, x), representative(i, *winner)) >= 0)
                    winner = x;
            }
            if (winner) best[i] = winner;
        }
        const FinePOS_EX own = *cell.representative;
        // Besides the chosen word, only readings whose part of speech agrees with it under
        // MatchesPOSSetting stay in its cell.
        std::erase_if(cell.items, [&](const LexicalItem& item) {
            const FinePOS_EX& choice = chart_.ChoiceOf(item);
            if (choice.IsSame(own)) return false;
            return !MatchesPOSSetting(own, choice);
        });
    }
}

}  // namespace pennaro
