#include "locator/LanguagePairs.h"

#include <algorithm>

namespace pennaro::locator {
namespace {

constexpr std::u16string_view kJoin = u" to ";

std::vector<std::u16string> SortedUnique(std::vector<std::u16string> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

std::u16string_view NextPart(std::u16string_view& rest) {
    const auto dot = rest.find(u'.');
    const std::u16string_view part = rest.substr(0, dot);
    rest = dot == std::u16string_view::npos ? std::u16string_view() : rest.substr(dot + 1);
    return part;
}

int CompareParts(std::u16string_view a, std::u16string_view b) {
    auto digits = [](std::u16string_view part) {
        std::size_t n = 0;
        while (n < part.size() && part[n] >= u'0' && part[n] <= u'9') ++n;
        std::u16string_view number = part.substr(0, n);
        while (number.size() > 1 && number.front() == u'0') number.remove_prefix(1);
        if (number.empty()) number = u"0";
        return std::pair{number, part.substr(n)};
    };
    const auto [numberA, restA] = digits(a);
    const auto [numberB, restB] = digits(b);
    if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
    if (const int c = numberA.compare(numberB); c != 0) return c < 0 ? -1 : 1;
    const int c = restA.compare(restB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::u16string MakeLanguagePair(std::u16string_view source, std::u16string_view target) {
    std::u16string pair(source);
    pair += kJoin;
    pair += target;
    return pair;
}

std::u16string SourceLanguageOf(std::u16string_view pair) {
    return std::u16string(pair.substr(0, pair.find(kJoin)));
}

std::u16string TargetLanguageOf(std::u16string_view pair) {
    const auto join = pair.find(kJoin);
    return join == std::u16string_view::npos ? std::u16string()
                                             : std::u16string(pair.substr(join + kJoin.size()));
}

std::vector<LanguagePair> SplitLanguagePairs(const std::vector<std::u16string>& pairs) {
    std::vector<LanguagePair> split;
    for (const auto& pair : pairs) {
        if (pair.find(kJoin) == std::u16string::npos) continue;
        split.emplace_back(SourceLanguageOf(pair), TargetLanguageOf(pair));
    }
    return split;
}

std::vector<std::u16string> FindPivotLanguages(std::u16string_view source,
                                               std::u16string_view target,
                                               const std::vector<LanguagePair>& direct) {
    std::vector<std::u16string> pivots;
    for (const LanguagePair& step : direct) {
        if (step.first != source) continue;
        const std::u16string& via = step.second;
        const bool reaches = std::any_of(direct.begin(), direct.end(), [&](const LanguagePair& p) {
            return p.first == via && p.second == target;
        });
        if (reaches) pivots.push_back(via);
    }
    return pivots;
}

std::vector<std::u16string> CollectSourceLanguages(const std::vector<std::u16string>& pairs) {
    std::vector<std::u16string> languages;
    for (const auto& pair : pairs) languages.push_back(SourceLanguageOf(pair));
    return SortedUnique(std::move(languages));
}

std::vector<std::u16string> CollectTargetLanguages(const std::vector<std::u16string>& pairs) {
    std::vector<std::u16string> languages;
    for (const auto& pair : pairs) languages.push_back(TargetLanguageOf(pair));
    return SortedUnique(std::move(languages));
}

std::u16string MakeVersionIndependentFullName(std::u16string_view pair,
                                              const std::vector<std::u16string>& directPairs) {
    const std::u16string source = SourceLanguageOf(pair);
    const std::u16string target = TargetLanguageOf(pair);
    const bool direct =
        std::find(directPairs.begin(), directPairs.end(), pair) != directPairs.end();
    std::u16string name = u"Pennaro V6 ";
    if (direct) {
        name += source.substr(0, 1);
        name += kJoin;
        name += target.substr(0, 1);
        name += u" Translation Engine";
    } else {
        name += u"Composite Translation Engine[";
        name += source;
        name += u"/";
        name += target;
        name += u"]";
    }
    return name;
}

std::vector<std::u16string> CollectVersionIndependentFullNames(
    const std::vector<std::u16string>& pairs, const std::vector<std::u16string>& directPairs) {
    std::vector<std::u16string> names;
    for (const auto& pair : pairs)
        names.push_back(MakeVersionIndependentFullName(pair, directPairs));
    return SortedUnique(std::move(names));
}

int CompareVersionNames(std::u16string_view a, std::u16string_view b) {
    while (!a.empty() || !b.empty()) {
        const std::u16string_view partA = NextPart(a);
        const std::u16string_view partB = NextPart(b);
        if (const int c = CompareParts(partA, partB); c != 0) return c;
    }
    return 0;
}

}  // namespace pennaro::locator
