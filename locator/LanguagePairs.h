#pragma once
// Language pairs ("Japanese to English"), the names the locator derives from
// them, and the comparison of engine versions. Pure functions over text.
#include <string>
#include <utility>
#include <vector>

namespace pennaro::locator {

using LanguagePair = std::pair<std::u16string, std::u16string>;  // source, target

std::u16string MakeLanguagePair(std::u16string_view source, std::u16string_view target);
// The text before the first " to " (all of it without one), and after it
// (empty without one).
std::u16string SourceLanguageOf(std::u16string_view pair);
std::u16string TargetLanguageOf(std::u16string_view pair);
// Each pair split at its first " to "; one without " to " is left out.
std::vector<LanguagePair> SplitLanguagePairs(const std::vector<std::u16string>& pairs);
// The languages L with a direct pair S to L and one L to T, in the order of
// the pairs from S.
std::vector<std::u16string> FindPivotLanguages(std::u16string_view source,
                                               std::u16string_view target,
                                               const std::vector<LanguagePair>& direct);

// Sorted by code unit, equal neighbours dropped.
std::vector<std::u16string> CollectSourceLanguages(const std::vector<std::u16string>& pairs);
std::vector<std::u16string> CollectTargetLanguages(const std::vector<std::u16string>& pairs);

// "Pennaro V6 J to E Translation Engine" for a direct pair (one of
// `directPairs`), "Pennaro V6 Composite Translation Engine[S/T]" otherwise.
std::u16string MakeVersionIndependentFullName(std::u16string_view pair,
                                              const std::vector<std::u16string>& directPairs);
std::vector<std::u16string> CollectVersionIndependentFullNames(
    const std::vector<std::u16string>& pairs, const std::vector<std::u16string>& directPairs);

// Compares versions part by part (split at '.'), each part by its leading
// number and then by the rest as text, so that "10.0" is after "9.0".
// Missing parts count as "0". Negative, zero or positive.
int CompareVersionNames(std::u16string_view a, std::u16string_view b);

}  // namespace pennaro::locator
