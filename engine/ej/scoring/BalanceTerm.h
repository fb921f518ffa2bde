#pragma once
// The balance term of a phrase ("sbal"): phrases whose earlier constituents
// are much longer than the later ones are penalised, so that attachments
// prefer balanced trees.
#include <span>

namespace pennaro {

struct BalanceConstituent {
    bool content = false;  // only content nodes contribute their words
    int words = 0;
    float weight = 1;  // the balance weight of the rule that joins it to the rest
};

// Walking back from the second-last constituent: with c the smallest
// contribution after a constituent of f words (f > c), g = 1 - ((f - c) / 2
// + f / c); d is the least g x weight (0 at most). The term is
// -6 (-d / 6)^3, not below -50000.
float BalanceFromConstituents(std::span<const BalanceConstituent> constituents);

}  // namespace pennaro
