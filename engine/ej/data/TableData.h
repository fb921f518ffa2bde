#pragma once
// The fixed tables themselves, generated at build time from the table sources
// in this folder (pennaro_ejtablegen). Narrow texts are code page 932 bytes.
// Callers use the functions of the other headers, not these arrays.
#include <cstdint>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/EnglishWords.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SplitPatterns.h"

namespace pennaro::ej_tables {

// Category names by code, then a null end mark.
extern const char* const kCategoryNames[kCategoryNameCount + 1];

// Members of every class, sorted by code then flag; the entries of class c
// are [kCategoryClassFirst[c], kCategoryClassFirst[c + 1]).
struct CategoryClassEntry {
    std::uint16_t category;
    std::uint8_t flag;
};
extern const CategoryClassEntry kCategoryClassEntries[];
extern const std::uint16_t kCategoryClassFirst[kCategoryClassCount + 1];

extern const char* const kSemanticAtomNames[kSemanticAtomCount];

// Japanese part-of-speech names by position, then a null end mark.
extern const char* const kJapaneseCategoryNames[kJapaneseCategoryNameCount + 1];

struct JapanesePOSCodeRow {
    const char* name;
    std::int32_t code;
};
extern const JapanesePOSCodeRow kJapanesePOSCodes[kJapanesePOSCodeRowCount];

struct POSCodeRow {
    std::int32_t code;
    const char* name;
};
// Sorted by name in byte order.
extern const POSCodeRow kPOSCodes[kPOSCodeRowCount];

// With their leading colon; code = position + 1.
extern const char* const kJapaneseClassNames[kJapaneseClassCodeCount];

extern const char* const kCommonEnglishWords[kCommonEnglishWordCount];
extern const MonthRow kMonths[kMonthRowCount];
extern const WeekdayRow kWeekdays[kWeekdayRowCount];
// Null-terminated.
extern const char16_t* const kTitleAbbreviations[kTitleAbbreviationCount + 1];

// The split patterns of long-sentence segmentation, in table order.
extern const SplitPatternRow kSplitPatternRows[];
extern const std::size_t kSplitPatternRowCount;

}  // namespace pennaro::ej_tables
