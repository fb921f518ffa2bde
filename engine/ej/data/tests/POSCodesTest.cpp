#include "engine/ej/data/POSCodes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"

namespace pennaro {
namespace {

int Code(const char* name) {
    const int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << "no category " << name;
    return code;
}

TEST(POSCodes, TranslationClassOfCategoryIndex) {
    const struct {
        const char* name;
        int expected;
    } rows[] = {
        {"ADJUNCT", kTranslationClassNone},  {"ADJ04", kTranslationClassAdjective},
        {"ADJ", kTranslationClassAdjective}, {"ADV", kTranslationClassAdverb},
        {"ADVP", kTranslationClassAdverb},   {"N", kTranslationClassNoun},
        {"NP", kTranslationClassNoun},       {"N1", kTranslationClassNoun},
        {"NPPOS1", kTranslationClassNone},   {"Nom", kTranslationClassNone},
        {"VT01mean", kTranslationClassVerb}, {"VI01", kTranslationClassVerb},
        {"VT1right", kTranslationClassVerb},  // a digit in third place is enough
        {"VP", kTranslationClassNone},       {"PREP", kTranslationClassPreposition},
        {"ART", kTranslationClassNone},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TranslationClassOfCategoryIndex(Code(row.name)), row.expected) << row.name;
    EXPECT_EQ(TranslationClassOfCategoryIndex(15000), kTranslationClassNone);
    EXPECT_EQ(TranslationClassOfCategoryIndex(kCategoryNameCount), kTranslationClassNone);
}

TEST(POSCodes, CodesAtTheTurnsOfTheTable) {
    const struct {
        int code;
        const char* name;
    } rows[] = {
        {2, "ABOUT"},  {87, "CONJafter"}, {611, "CONJas"},   {88, "CONJbefore"},
        {451, "VT01"}, {610, "VT01e"},    {452, "VT01mean"}, {609, "years"},
    };
    for (const auto& row : rows) EXPECT_STREQ(POSCodeName(row.code), row.name) << row.code;
    EXPECT_STREQ(POSCodeName(1), "");
    EXPECT_STREQ(POSCodeName(0), "");
    EXPECT_STREQ(POSCodeName(612), "");
}

TEST(POSCodes, CategoryIndexToPOSCode) {
    EXPECT_EQ(CategoryIndexToPOSCode(Code("ABOUT")), 2);
    EXPECT_EQ(CategoryIndexToPOSCode(Code("CONJas")), 611);
    EXPECT_EQ(CategoryIndexToPOSCode(Code("VT01e")), 610);
    EXPECT_EQ(CategoryIndexToPOSCode(Code("VT01mean")), 452);
    EXPECT_EQ(CategoryIndexToPOSCode(Code("<<BAD>>")), 1);
    EXPECT_EQ(CategoryIndexToPOSCode(Code("GONE")), 1);
    EXPECT_EQ(CategoryIndexToPOSCode(kCategoryNameCount), 1);
    EXPECT_EQ(CategoryIndexToPOSCode(-1), 1);
}

TEST(POSCodes, POSCodeToListIndex) {
    EXPECT_EQ(POSCodeToListIndex(611), Code("CONJas"));
    EXPECT_EQ(POSCodeToListIndex(1), 0);  // code 1 has no row
    EXPECT_EQ(POSCodeToListIndex(612), 0);
    // "N'" has a code but no category of that name: the code itself.
    const int primedNoun = 212;
    ASSERT_STREQ(POSCodeName(primedNoun), "N'");
    EXPECT_EQ(POSCodeToListIndex(primedNoun), primedNoun);
}

TEST(POSCodes, EveryCodedCategoryRoundTrips) {
    int coded = 0;
    for (int index = 0; index < kCategoryNameCount; ++index) {
        const int code = CategoryIndexToPOSCode(index);
        if (code == 1) continue;
        ++coded;
        EXPECT_STREQ(POSCodeName(code), GetCategoryName(index));
        EXPECT_EQ(POSCodeToListIndex(code), index);
    }
    EXPECT_GT(coded, 500);
}

TEST(POSCodes, JapaneseClassCodes) {
    EXPECT_STREQ(JapaneseClassCodeName(1), "ADJ");
    EXPECT_STREQ(JapaneseClassCodeName(54), "VCk");
    EXPECT_STREQ(JapaneseClassCodeName(63), "CONJ");
    EXPECT_STREQ(JapaneseClassCodeName(0), "");
    EXPECT_STREQ(JapaneseClassCodeName(64), "");

    EXPECT_EQ(JapaneseClassCodeOfName(":VCk"), 54);
    EXPECT_EQ(JapaneseClassCodeOfName(":ADJ"), 1);
    EXPECT_EQ(JapaneseClassCodeOfName(":CONJ"), 63);
    EXPECT_EQ(JapaneseClassCodeOfName("VCk"), 0);
    EXPECT_EQ(JapaneseClassCodeOfName(":vck"), 0);
    EXPECT_EQ(JapaneseClassCodeOfName(""), 0);

    for (int code = 1; code <= kJapaneseClassCodeCount; ++code) {
        const int index = JapaneseClassCodeToListIndex(code);
        EXPECT_STREQ(GetJapaneseCategoryName(index), JapaneseClassCodeName(code)) << code;
    }
    EXPECT_EQ(JapaneseClassCodeToListIndex(64), 64);
}

// Run-time names have no colon: each of the 63 is found under its own code,
// with or without the colon; other names give 0.
TEST(POSCodes, JapanesePOSNumberComparesWithoutTheColon) {
    for (int code = 1; code <= kJapaneseClassCodeCount; ++code) {
        const std::string name = JapaneseClassCodeName(code);
        EXPECT_EQ(JapanesePOSNumber(name), code) << name;
        EXPECT_EQ(JapanesePOSNumber(":" + name), code) << name;
        EXPECT_EQ(JapanesePOSNumber(GetJapaneseCategoryName(JapaneseClassCodeToListIndex(code))),
                  code);
    }
    for (const char* other : {"", ":", "vck", "VCk ", "::VCk", "NOSUCH"})
        EXPECT_EQ(JapanesePOSNumber(other), 0) << other;
}

}  // namespace
}  // namespace pennaro
