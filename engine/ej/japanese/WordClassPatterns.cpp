/*
 * Folds the flat row table into one list of patterns per translation class, once on first use, and
 * hands out views of those lists.
 */
#include "engine/ej/japanese/WordClassPatterns.h"

#include <array>
#include <vector>

namespace pennaro {

namespace {

using PatternLists = std::array<std::vector<EndingPattern>, kTranslationClassCount>;

PatternLists GroupPatterns() {
    PatternLists lists;
    const auto rows = WordClassPatternRows;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        // Only adjacent rows with equal class and pattern merge, so a pattern's rows must stay
        // together; ending and boundary come from the first.
        while (end < rows.size() && rows[end].translationClass == rows[i].translationClass &&
               rows[end].pattern == rows[i].pattern)
            ++end;
        lists.at(static_cast<std::size_t>(rows[i].translationClass))
            .push_back(EndingPattern{rows[i].ending, rows[i].boundary, rows.subspan(i, end - i)});
        i = end;
    }
    return lists;
}

}  // namespace

std::span<const EndingPattern> WordClassPatterns(int translationClass) {
    // Never modified after construction, so returned spans stay valid.
    static const PatternLists lists = GroupPatterns();
    if (translationClass < 0 || translationClass >= kTranslationClassCount) return {};
    return lists[static_cast<std::size_t>(translationClass)];
}

}  // namespace pennaro
