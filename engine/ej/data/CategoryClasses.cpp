/*
 * Answers whether a category belongs to a class by binary search in one sorted entry table, where
 * kCategoryClassFirst marks the start of each class's run. When no entry answers, the spelling of
 * the category's name decides. CoarseCategoryOfPOS builds on this: it walks an ordered rule list,
 * trying each rule's name prefix and then class membership, and ends with looser name tests. The
 * order of the rules settles the result for a name that fits several.
 */
#include "engine/ej/data/CategoryClasses.h"

#include <algorithm>
#include <string_view>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/TableData.h"

namespace pennaro {
namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The name begins with the prefix followed by two ASCII digits.
bool HasNumberedPrefix(std::string_view name, std::string_view prefix) {
    // The size test comes first so that both digit positions exist: "VI05" passes, while "VI5" is
    // too short and is refused before any indexing.
    return name.size() >= prefix.size() + 2 && name.starts_with(prefix) &&
           IsAsciiDigit(name[prefix.size()]) && IsAsciiDigit(name[prefix.size() + 1]);
}

bool IsNumberedVerb(std::string_view name) {
    return HasNumberedPrefix(name, "VI") || HasNumberedPrefix(name, "VT");
}

bool IsNumberedAdjective(std::string_view name) {
    return HasNumberedPrefix(name, "ADJ") || HasNumberedPrefix(name, "HOWADJ") ||
           HasNumberedPrefix(name, "HOW2ADJ");
}

bool NameRuleHolds(int categoryClass, std::string_view name) {
    switch (categoryClass) {
        case 14:
        case 19:
            return IsNumberedVerb(name);
        case 15:
            return IsNumberedAdjective(name);
        case 37:
            return name.starts_with("AUX");
        case 38:
            return name.starts_with("CONJ");
        default:
            return false;
    }
}

}  // namespace

bool IsInCategory(int categoryClass, int category, bool matchFlag, int wantedFlag) {
    if (categoryClass < 0 || categoryClass >= kCategoryClassCount) return false;
    if (category < 0 || category >= kFirstUnlistedCategory) return false;
    const ej_tables::CategoryClassEntry* first =
        ej_tables::kCategoryClassEntries + ej_tables::kCategoryClassFirst[categoryClass];
    // The end of a run is the start of the next, so kCategoryClassFirst needs one element more
    // than there are classes: class 42 reads element 43.
    const ej_tables::CategoryClassEntry* last =
        ej_tables::kCategoryClassEntries + ej_tables::kCategoryClassFirst[categoryClass + 1];
    // Entries are sorted by code, then flag: the entries of one code are adjacent.
    const auto byCode = [](const ej_tables::CategoryClassEntry& entry, int code) {
        return entry.category < code;
    };
    for (auto entry = std::lower_bound(first, last, category, byCode);
         entry != last && entry->category == category; ++entry) {
        // Both flags are reduced to zero or non-zero, so a wantedFlag of 1 accepts an entry flag
        // of 4. A mismatch only moves on to the next entry of the same code.
        if (!matchFlag || (wantedFlag == 0) == (entry->flag == 0)) return true;
    }
    const char* name = GetCategoryName(category);
    // Also reached when entries exist but none had the wanted flag; the name rule takes no account
    // of flags.
    return name && NameRuleHolds(categoryClass, name);
}

std::int16_t CoarseCategoryOfPOS(int category) {
    struct Rule {
        std::int16_t coarse;
        const char* prefix;  // null: decided by class membership alone
    };
    // "ADJUNCT" must stand before "ADJ", or adjunct names would be taken for adjectives. Noun and
    // verb membership stand before both and win over these prefixes.
    static constexpr Rule kRules[] = {
        {kCoarseNoun, nullptr},       {kCoarseVerb, nullptr},
        {kCoarseNone, "ADJUNCT"},     {kCoarseAdjective, "ADJ"},
        {kCoarseAuxiliary, "AUX"},    {kCoarsePrepositionalPhrase, nullptr},
        {kCoarseAdverb, "ADV"},       {kCoarsePreposition, "PREP"},
        {kCoarseConjunction, "CONJ"}, {kCoarseInterjection, "INTERJ"},
    };
    const char* listed = GetCategoryName(category);
    const std::string_view name = listed ? listed : "";
    for (const Rule& rule : kRules) {
        if (listed && rule.prefix && name.starts_with(rule.prefix)) return rule.coarse;
        if (rule.coarse != kCoarseNone && IsInCategory(rule.coarse, category)) return rule.coarse;
    }
    if (IsNumberedVerb(name)) return kCoarseVerb;
    // No digits are required here, unlike in IsNumberedAdjective, so a bare "HOWADJ" also counts
    // as an adjective.
    if (name.starts_with("ADJ") || name.starts_with("HOWADJ") || name.starts_with("HOW2ADJ"))
        return kCoarseAdjective;
    return kCoarseNone;
}

}  // namespace pennaro
