#include "engine/ej/scoring/BalanceTerm.h"

#include <algorithm>

namespace pennaro {

float BalanceFromConstituents(std::span<const BalanceConstituent> constituents) {
    if (constituents.size() < 2) return 0;
    double d = 0;
    int smallest = 0;  // 0: no contribution after the current constituent yet
    const auto contribution = [](const BalanceConstituent& c) { return c.content && c.words > 0 ? c.words : 0; };
    smallest = contribution(constituents.back());
    for (size_t i = constituents.size() - 1; i-- > 0;) {
        const int f = contribution(constituents[i]);
        if (f > 0 && smallest > 0) {
            const double c = smallest;
            const double g = f > c ? 1 - ((f - c) * 0.5 + f / c) : 0;
            d = std::min(d, g * constituents[i].weight);
        }
        if (f > 0 && (smallest == 0 || f < smallest)) smallest = f;
    }
    const double x = -d / 6;
    return float(std::max(-50000.0, -6 * x * x * x));
}

}  // namespace pennaro
