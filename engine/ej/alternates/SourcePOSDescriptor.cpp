/*
 * Turns a fine POS into the five numbers that clients see. The overload for a dictionary handle
 * reads the category and the first two feature strings and passes them to the other one, which
 * switches on the coarse category. Verbs alone need more work: a form read from s0 and a sub-type
 * looked up through the word templates. The descriptor starts as all zeros, so each case sets just
 * the values it needs.
 */
#include "engine/ej/alternates/SourcePOSDescriptor.h"

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/morphology/WordTemplates.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"

namespace pennaro {
namespace {

// The character at a position, or NUL past the end.
char At(std::string_view text, std::size_t position) {
    return position < text.size() ? text[position] : '\0';
}

int VerbFormOfFeatures(std::string_view s0) {
    // The order of these tests decides: "P1I0__0000" gives 0 because its third character is "I",
    // although its second is "1", which would give 3 further down.
    if (s0.size() < 3 || s0[2] == 'I') return 0;
    if (s0[2] == 'G') return 4;
    if (s0[1] == '1') return 3;
    if (At(s0, 3) == 'D') return s0[1] == '2' ? 1 : 2;
    return 1;
}

// The verb sub-type that user entries of the category get: the sub-type of
// the first code-table row whose template writes the category.
int VerbSubtypeOfCategory(int category, const MorphologyTables& tables) {
    for (const UserEntryCode& row : UserEntryCodeTable()) {
        // A row whose code has no word template is passed over.
        const WordTemplate* wordTemplate = FindWordTemplate(tables, row.codeName);
        if (wordTemplate && wordTemplate->pos == category) return row.category.verbSubtype;
    }
    return AdvancedVerbSubtype::VI;
}

}  // namespace

SourcePOSDescriptor BuildSourcePOSDescriptor(int category, std::string_view s0, std::string_view s1,
                                             const MorphologyTables& tables) {
    SourcePOSDescriptor d;
    switch (CoarseCategoryOfPOS(category)) {
        case kCoarseNoun:
            d.kind = 3;
            d.a = s0.starts_with('P') ? 1 : 0;
            break;
        case kCoarseVerb:
            d.kind = 4;
            d.a = VerbFormOfFeatures(s0);
            d.b = VerbSubtypeOfCategory(category, tables);
            break;
        case kCoarseAdjective:
            d.kind = 1;
            d.d = 1;
            break;
        case kCoarsePrepositionalPhrase:
            d.kind = 7;
            break;
        case kCoarseAdverb:
            d.kind = 2;
            break;
        case kCoarseConjunction:
            d.kind = 5;
            break;
        case kCoarsePreposition:
            // The fourth character wins when both are "1". At reads a missing character as NUL, so
            // a short s1 leaves everything 0.
            if (At(s1, 3) == '1') {
                d.kind = 6;
                d.c = 1;
            } else if (At(s1, 4) == '1') {
                d.kind = 6;
                d.c = 2;
            }
            break;
        default:
            break;
    }
    return d;
}

SourcePOSDescriptor BuildSourcePOSDescriptor(const FinePOS_EX& finePOS,
                                             const MorphologyTables& tables) {
    const FeatureStrings features = finePOS.GetFeatureStrings();
    return BuildSourcePOSDescriptor(finePOS.GetPOS(), features.Field(0), features.Field(1), tables);
}

}  // namespace pennaro
