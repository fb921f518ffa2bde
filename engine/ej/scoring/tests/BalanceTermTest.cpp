// The balance term over the constituents of a phrase.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ej/scoring/BalanceTerm.h"

namespace pennaro {
namespace {

struct Case {
    const char* what;
    std::vector<BalanceConstituent> constituents;
    float term;
};

// Five words before one give g = 1 - (2 + 5) = -6 and a term of -6; weight 0.5 halves d to -3, and
// -6 x 0.5^3 = -0.75. With 200 words before one, d is -298.5 and the cube goes far below the
// limit, so the clamp shows.
TEST(BalanceTerm, Table) {
    const Case cases[] = {
        {"two one-word content words", {{true, 1, 1}, {true, 1, 1}}, 0.0f},
        {"five words before one, weight 1", {{true, 5, 1}, {true, 1, 1}}, -6.0f},
        {"the weight scales d before cubing", {{true, 5, 0.5f}, {true, 1, 1}}, -0.75f},
        {"a short part first costs nothing", {{true, 1, 1}, {true, 5, 1}}, 0.0f},
        {"function words contribute nothing", {{true, 5, 1}, {false, 1, 1}}, 0.0f},
        {"the smallest later part counts", {{true, 5, 1}, {true, 3, 1}, {true, 1, 1}}, -6.0f},
        {"one constituent", {{true, 7, 1}}, 0.0f},
        {"a very unbalanced phrase is clamped", {{true, 200, 1}, {true, 1, 1}}, -50000.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BalanceFromConstituents(c.constituents), c.term, 1e-4) << c.what;
}

}  // namespace
}  // namespace pennaro
