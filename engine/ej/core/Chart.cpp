/*
 * Stores the triangle of token spans in one flat vector. Reset writes the cells in order of length
 * and last token, and IndexOf computes the same position by formula, so the two must change
 * together.
 */
#include "engine/ej/core/Chart.h"

namespace pennaro {

void Chart::Reset(std::size_t tokenCount) {
    tokenCount_ = tokenCount;
    // Clearing first makes resize build fresh cells instead of keeping old contents.
    cells_.clear();
    entries_.clear();
    cells_.resize(tokenCount * (tokenCount + 1) / 2);
    std::size_t index = 0;
    for (std::size_t length = 1; length <= tokenCount; ++length) {
        for (std::size_t last = length - 1; last < tokenCount; ++last) {
            cells_[index].first = static_cast<std::uint16_t>(last + 1 - length);
            cells_[index].last = static_cast<std::uint16_t>(last);
            ++index;
        }
    }
}

std::size_t Chart::IndexOf(std::size_t first, std::size_t last) const {
    const std::size_t length = last - first + 1;
    // Cells of shorter spans come first: n + (n - 1) + ... + (n - length + 2).
    const std::size_t before = (length - 1) * tokenCount_ - (length - 1) * (length - 2) / 2;
    // With 4 tokens, span 1 to 3 has length 3: 2 * 4 - 1 = 7 shorter cells, plus 3 - 2, gives
    // index 8. Needs first <= last < tokenCount_.
    return before + (last - (length - 1));
}

}  // namespace pennaro
