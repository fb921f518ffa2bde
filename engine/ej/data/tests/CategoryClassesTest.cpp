/*
 * Checks which categories belong to which numbered class, and the coarse category that follows for
 * a part of speech. Membership comes from a listed entry or from a rule on the category's name,
 * and the rows mix both sources with near misses. Rows give names, which Code turns into the codes
 * the functions take, so they hold even if the codes are renumbered.
 */
#include "engine/ej/data/CategoryClasses.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"

namespace pennaro {
namespace {

// An unknown name fails the test but does not stop it. The -1 returned is in no class, so a row
// expecting false would still pass its own check; the failure recorded here is what shows the
// misspelt name.
int Code(const char* name) {
    const int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << "no category " << name;
    return code;
}

TEST(CategoryClasses, MembershipAndNameRules) {
    const struct {
        int categoryClass;
        const char* name;
        bool expected;
    } rows[] = {
        {14, "VT01", true},      // listed
        {14, "VI01", true},      // name rule: VI and two digits
        {14, "VT1right", true},  // listed
        {19, "VT01", true},
        {19, "VI01", true},       // name rule
        {19, "VT1right", false},  // one digit only
        {19, "VT01mean", true},   // anything may follow the two digits
        {19, "VPI", false},
        {37, "AUXCAN", true},  // name rule, although only BE, BE1 and
                               // BEPOS are listed
        {37, "BE", true},
        {37, "BEPOS", true},
        {37, "HAVE", false},
        {38, "CONJas", true},  // name rule
        {38, "IF", true},
        {38, "NCOMP", true},
        {38, "XCONJ", false},
        {15, "ADJ04", true},  // name rule
        {15, "HOWADJ", true},
        {15, "ADJONLY", false},
        {15, "ADJUNCT", false},
        {41, "ADJ04", true},
        {41, "ADJ03", false},  // no name rule for this class
        {0, "Q1", true},
        {0, "S0themore2", true},
        {0, "S0", false},
        {12, "NP", true},
        {12, "NP_ones_word", true},
        {12, "NPPOS1", true},
        {12, "VP", false},
        {9, "ART", true},
        {9, "NP", false},
        {11, "N", false},  // an empty class
        {42, "N", false},
        {27, "WKDAY", true},
        {29, "ADJ04", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsInCategory(row.categoryClass, Code(row.name)), row.expected)
            << row.categoryClass << " " << row.name;
}

// The codes tried are the first one past the names, two far beyond it and a negative one, against
// each class, so that no name rule answers for a code that has no name.
TEST(CategoryClasses, CodesWithoutNamesAreInNoClass) {
    for (int categoryClass = 0; categoryClass < kCategoryClassCount; ++categoryClass) {
        EXPECT_FALSE(IsInCategory(categoryClass, 15000));
        EXPECT_FALSE(IsInCategory(categoryClass, 20000));
        EXPECT_FALSE(IsInCategory(categoryClass, kCategoryNameCount));
        EXPECT_FALSE(IsInCategory(categoryClass, -1));
    }
    // Here the code is a real one, so the class number alone, one below and one above the range,
    // must give false.
    EXPECT_FALSE(IsInCategory(-1, Code("N")));
    EXPECT_FALSE(IsInCategory(kCategoryClassCount, Code("N")));
}

// The third argument asks for the entry's flag to be compared and the fourth is the flag wanted.
// ART is listed in class 9 with flag 0, so asking for 0 finds it and asking for 1 does not.
TEST(CategoryClasses, MatchFlag) {
    // Every listed entry has flag 0.
    EXPECT_TRUE(IsInCategory(9, Code("ART"), true, 0));
    EXPECT_FALSE(IsInCategory(9, Code("ART"), true, 1));
    // Where no entry answers, the name rule still decides.
    EXPECT_TRUE(IsInCategory(14, Code("VT01"), true, 1));
    // VT1right is in class 14 by its listed entry alone: flag 1 rules that entry out, and one
    // digit is too few for the name rule that keeps VT01 in.
    EXPECT_FALSE(IsInCategory(14, Code("VT1right"), true, 1));
}

TEST(CategoryClasses, CoarseCategoryOfPOS) {
    const struct {
        const char* name;
        int expected;
    } rows[] = {
        {"N", kCoarseNoun},
        {"NP", kCoarseNoun},
        {"WKDAY", kCoarseNoun},
        {"VP", kCoarseVerb},
        {"VT01", kCoarseVerb},  // by the numbered-verb rule after the table
        {"VI03", kCoarseVerb},
        {"VT1right", kCoarseNone},
        {"ADJUNCT", kCoarseNone},
        {"ADJ", kCoarseAdjective},
        {"ADJONLY", kCoarseAdjective},
        {"HOWADJ", kCoarseAdjective},
        {"OLD", kCoarseAdjective},  // class member without the prefix
        {"AUX", kCoarseAuxiliary},
        {"AUXCAN", kCoarseAuxiliary},
        {"PP", kCoarsePrepositionalPhrase},
        {"ADV", kCoarseAdverb},
        {"ADVP", kCoarseAdverb},
        {"PREP", kCoarsePreposition},
        {"CONJas", kCoarseConjunction},
        {"INTERJ", kCoarseInterjection},
        {"BE", kCoarseNone},
        {"<<BAD>>", kCoarseNone},
    };
    // A shared prefix does not settle the result: ADJONLY is an adjective while ADJUNCT has no
    // coarse category.
    for (const auto& row : rows)
        EXPECT_EQ(CoarseCategoryOfPOS(Code(row.name)), row.expected) << row.name;
    EXPECT_EQ(CoarseCategoryOfPOS(15000), kCoarseNone);
    EXPECT_EQ(CoarseCategoryOfPOS(kCategoryNameCount), kCoarseNone);
    EXPECT_EQ(CoarseCategoryOfPOS(-1), kCoarseNone);
}

}  // namespace
}  // namespace pennaro
