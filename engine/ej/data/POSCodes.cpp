/*
 * Converts between category indexes, dictionary part-of-speech codes and Japanese class codes,
 * using names as the link between the tables. Category names are found by binary search in
 * kPOSCodes, and the other lookups scan in order. The fallback differs from one conversion to
 * another (1, 0, -1, the empty text or the input code), so callers must check for the right one.
 */
#include "engine/ej/data/POSCodes.h"

#include <algorithm>
#include <iterator>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/TableData.h"

namespace pennaro {

int CategoryIndexToPOSCode(int index) {
    const char* name = GetCategoryName(index);
    if (!name) return 1;
    const std::string_view wanted = name;
    const auto* first = std::begin(ej_tables::kPOSCodes);
    const auto* last = std::end(ej_tables::kPOSCodes);
    // The rows are sorted by name in byte order; string_view compares bytes unsigned.
    const auto* row = std::lower_bound(first, last, wanted,
                                       [](const ej_tables::POSCodeRow& r, std::string_view n) {
                                           return std::string_view(r.name) < n;
                                       });
    // lower_bound gives the first row not below the name, which may be the end or a different
    // name, so both are checked.
    return row != last && wanted == row->name ? row->code : 1;
}

const char* POSCodeName(int code) {
    // Rows are in name order, so when several names share a code, the one that sorts first is
    // returned. Converting an index to a code and back may therefore give another index.
    for (const auto& row : ej_tables::kPOSCodes)
        if (row.code == code) return row.name;
    return "";
}

int POSCodeToListIndex(int code) {
    const std::string_view name = POSCodeName(code);
    if (name.empty()) return 0;
    const int index = CategoryCodeOfName(name);
    return index >= 0 ? index : code;
}

int TranslationClassOfCategoryIndex(int index) {
    const char* listed = GetCategoryName(index);
    if (!listed) return kTranslationClassNone;
    const std::string_view name = listed;
    // "ADJUNCT" also begins with "ADJ" and has to be excluded by hand.
    if (name.starts_with("ADJ") && !name.starts_with("ADJUNCT")) return kTranslationClassAdjective;
    if (name.starts_with("ADV")) return kTranslationClassAdverb;
    // Accepts "N" alone or followed by exactly one byte of any kind; longer names that begin with
    // N are not nouns here.
    if (name == "N" || (name.size() == 2 && name[0] == 'N')) return kTranslationClassNoun;
    // One digit after the prefix is enough, and the size test makes sure that name[2] exists.
    if ((name.starts_with("VI") || name.starts_with("VT")) && name.size() > 2 && name[2] >= '0' &&
        name[2] <= '9')
        return kTranslationClassVerb;
    if (name.starts_with("PREP")) return kTranslationClassPreposition;
    return kTranslationClassNone;
}

const char* JapaneseClassCodeName(int code) {
    if (code < 1 || code > kJapaneseClassCodeCount) return "";
    // Codes count from 1 and the table from 0; the added 1 steps over the leading colon, so code
    // 54 reads element 53 and turns ":VCk" into "VCk".
    return ej_tables::kJapaneseClassNames[code - 1] + 1;
}

int JapaneseClassCodeToListIndex(int code) {
    const std::string_view name = JapaneseClassCodeName(code);
    for (int index = 0; index < kJapaneseCategoryNameCount; ++index)
        if (name == ej_tables::kJapaneseCategoryNames[index]) return index;
    return code;
}

int JapaneseClassCodeOfName(std::string_view name) {
    // Compares with the colon still in place, so "VCk" without it gives 0; JapanesePOSNumber takes
    // both forms.
    for (int code = 1; code <= kJapaneseClassCodeCount; ++code)
        if (name == ej_tables::kJapaneseClassNames[code - 1]) return code;
    return 0;
}

int JapanesePOSNumber(std::string_view name) {
    if (name.starts_with(':')) name.remove_prefix(1);
    if (name.empty()) return 0;
    for (int code = 1; code <= kJapaneseClassCodeCount; ++code)
        if (name == JapaneseClassCodeName(code)) return code;
    return 0;
}

}  // namespace pennaro
