/*
 * Checks the verb and adjectival conjugation tables: their shape, the endings and flags of their
 * cells, the lookups by code and form name, and the kana a cell yields when applied to a word.
 * Generate joins these pieces: it finds the class and the form, swaps the dictionary ending for
 * the cell's and converts the result. The last test covers the sorting of part-of-speech names
 * into numbered classes. Codes, positions and counts are written as literals, so reordering or
 * adding table rows shows up here.
 */
#include "engine/ej/japanese/ConjugationTable.h"

#include <gtest/gtest.h>

#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

const ConjugationTable& Verbs() {
    return GetConjugationTable(false);
}
const ConjugationTable& Adjectival() {
    return GetConjugationTable(true);
}

// Judges a cell by its texts alone; flags and names may still be set.
bool IsEmpty(const ConjugationRecord& r) {
    return r.ending.empty() && r.suffix.empty();
}

// A form of a word whose romaji dictionary form (stem and dictionary-form
// ending) is known: the ending is swapped, then "-" and the suffix follow.
std::string Generate(const ConjugationTable& table, std::int32_t code,
                     const std::string& dictionaryForm, std::string_view form) {
    auto cls = FindConjugationClass(table, code);
    auto f = table.FindForm(form);
    // No expected form is "?", so an unknown code or form name fails the comparison in
    // GeneratesForms instead of dereferencing an empty optional.
    if (!cls || !f) return "?";
    std::string_view dictEnding = table.DictionaryForm(*cls).ending;
    // The stem is cut by length below, so a word with another ending would lose the wrong letters.
    if (!dictionaryForm.ends_with(dictEnding)) return "?";
    const auto& rec = table.Record(ConjugationBank::A, *cls, *f);
    std::string romaji = dictionaryForm.substr(0, dictionaryForm.size() - dictEnding.size());
    romaji += rec.ending;
    romaji += "-";
    romaji += rec.suffix;
    return RomajiToKana(romaji, false);
}

TEST(ConjugationTable, ShapeAndCellOrder) {
    struct Shape {
        const ConjugationTable& table;
        int forms;
        int classes;
    };
    // Both banks are walked in full: 2 x 17 x 13 = 442 verb cells and 2 x 67 x 42 = 5628
    // adjectival ones.
    for (const auto& s : {Shape{Verbs(), 13, 17}, Shape{Adjectival(), 42, 67}}) {
        ASSERT_EQ(s.table.FormCount(), s.forms);
        ASSERT_EQ(s.table.ClassCount(), s.classes);
        for (auto bank : {ConjugationBank::A, ConjugationBank::B})
            for (int c = 0; c < s.classes; ++c)
                for (int f = 0; f < s.forms; ++f) {
                    // Each record carries its own class and form name, so comparing them with the
                    // table's headings catches swapped indexes or a shifted row.
                    const auto& r = s.table.Record(bank, c, f);
                    ASSERT_EQ(r.className, s.table.ClassName(c));
                    ASSERT_EQ(r.formName, s.table.FormName(f));
                }
    }
    EXPECT_EQ(Verbs().FormName(0), "Present");
    EXPECT_EQ(Adjectival().FormName(0), "Attributive");
    EXPECT_EQ(Adjectival().FormName(41), "D-Polite");
    // Compares addresses: both accessors must return the same table object, not equal copies.
    EXPECT_EQ(&GetConjugationTable(true), ConjugationTableAt(1));
    EXPECT_EQ(&GetConjugationTable(false), ConjugationTableAt(0));
    EXPECT_EQ(ConjugationTableAt(2), nullptr);
}

TEST(ConjugationTable, EveryEndingHasTheLengthOfTheDictionaryFormEnding) {
    for (const ConjugationTable* table : {&Verbs(), &Adjectival()})
        for (int c = 0; c < table->ClassCount(); ++c) {
            std::size_t length = table->DictionaryForm(c).ending.size();
            for (auto bank : {ConjugationBank::A, ConjugationBank::B})
                for (int f = 0; f < table->FormCount(); ++f) {
                    const auto& r = table->Record(bank, c, f);
                    // Bank B has blank cells, which have no ending to measure. Bank A gets no such
                    // exemption: a blank cell there fails wherever the dictionary ending has
                    // letters.
                    if (bank == ConjugationBank::B && IsEmpty(r)) continue;
                    EXPECT_EQ(r.ending.size(), length) << r.className << " " << r.formName;
                }
        }
}

TEST(ConjugationTable, BankBHoldsTheMasiouReadingOfEveryCohortP) {
    for (const ConjugationTable* table : {&Verbs(), &Adjectival()}) {
        // Dereferenced without a check, so both tables must keep a column of this name.
        int form = *table->FindForm("Cohort-P");
        for (int c = 0; c < table->ClassCount(); ++c) {
            const auto& a = table->Record(ConjugationBank::A, c, form);
            const auto& b = table->Record(ConjugationBank::B, c, form);
            std::string expected(a.suffix);
            // If a bank A suffix had no "masyou", find would give npos and replace would throw
            // std::out_of_range, which also fails the test.
            expected.replace(expected.find("masyou"), 6, "masiou");
            EXPECT_EQ(b.suffix, expected) << a.className;
            EXPECT_EQ(b.ending, a.ending);
            EXPECT_EQ(b.flags, conjugation_flags::kMayContinue);
        }
    }
}

TEST(ConjugationTable, BankBSpellingsThatNeedTheStemEnding) {
    int cls = *FindConjugationClass(Adjectival(), 152);  // VADJcr
    const auto& neg =
        Adjectival().Record(ConjugationBank::B, cls, *Adjectival().FindForm("Neg-IP"));
    // One letter and no suffix: such a cell still counts as filled, because IsEmpty needs both
    // texts to be empty.
    EXPECT_EQ(neg.ending, "a");
    EXPECT_EQ(neg.suffix, "");
    EXPECT_EQ(neg.flags, 0x8003);
    int adjtacr = *FindConjugationClass(Adjectival(), 119);
    // Blank cells go by form and not by whole class: this class has no bank B text for Neg, yet
    // its D-Neg cell carries flags.
    EXPECT_TRUE(
        IsEmpty(Adjectival().Record(ConjugationBank::B, adjtacr, *Adjectival().FindForm("Neg"))));
    EXPECT_EQ(
        Adjectival().Record(ConjugationBank::B, adjtacr, *Adjectival().FindForm("D-Neg")).flags,
        0x1003);
    int de2 = *FindConjugationClass(Adjectival(), 111);  // ADJDAdecg2
    const auto& negP =
        Adjectival().Record(ConjugationBank::B, de2, *Adjectival().FindForm("Neg-P"));
    EXPECT_EQ(negP.ending, "g");
    EXPECT_EQ(negP.suffix, "imaseN");
}

TEST(ConjugationTable, FlagsFollowTheForm) {
    const auto& t = Adjectival();
    // Reads bank A only and dereferences both lookups, so each code and form name used below must
    // exist in the adjectival table.
    auto flags = [&](std::int32_t code, const char* form) {
        return t.Record(ConjugationBank::A, *FindConjugationClass(t, code), *t.FindForm(form))
            .flags;
    };
    // The form alone does not settle the flags. Attributive has 0x4000 for codes 101 and 126 but
    // nothing for 146 and 118; Perfect, D-Past and LookGerund likewise differ between two classes
    // by one high bit while both keep 0x0001.
    EXPECT_EQ(flags(101, "Attributive"), 0x4000);  // ADJ
    EXPECT_EQ(flags(146, "Attributive"), 0x0000);  // NAna
    EXPECT_EQ(flags(118, "Attributive"), 0x0000);  // ADJTAck
    EXPECT_EQ(flags(126, "Attributive"), 0x4000);  // ADJTAteck
    EXPECT_EQ(flags(126, "Perfect"), 0x0801);
    EXPECT_EQ(flags(135, "Perfect"), 0x0001);  // ADJTAteck2
    EXPECT_EQ(flags(126, "D-Past"), 0x1001);
    EXPECT_EQ(flags(148, "D-Past"), 0x0001);  // NAno
    EXPECT_EQ(flags(148, "LookGerund"), 0x2001);
    EXPECT_EQ(flags(152, "LookGerund"), 0x0001);
    EXPECT_EQ(flags(152, "Gerund-Co"), 0x0401);
    EXPECT_EQ(flags(152, "Cohort-Neg-IP"), 0x8001);
}

TEST(ConjugationTable, GeneratesForms) {
    struct Case {
        bool adjectival;
        std::int32_t code;
        const char* dictionaryForm;
        const char* form;
        const char* expected;
    };
    // The word is given as stem plus the class's dictionary ending, which need not be the everyday
    // dictionary word: 書i for code 126, taka for 101. Some expected forms stop short of a full
    // word, such as たべなさ or こな, because the cell's suffix ends there.
    const Case cases[] = {
        {true, 126, "書i", "Present-P", "書いています"},  // ADJTAteck
        {true, 126, "書i", "Gerund", "書き"},
        {true, 102, "飛N", "Past", "飛んでいた"},  // ADJDAcb
        {true, 102, "飛N", "Gerund", "飛び"},
        {true, 101, "taka", "D-Present", "たかくなる"},  // ADJ builds its D- forms on naru
        {true, 101, "taka", "D-Past", "たかくなった"},
        {true, 146, "sizuka", "Attributive", "しずかな"},
        {true, 152, "ar", "Neg", "あらな"},
        {false, 40, "kaw", "Cohort", "かおう"},  // VCw: the hyphen keeps w-o apart
        {false, 40, "kaw", "Past", "かった"},
        {false, 42, "tabe", "Past", "たべた"},  // VV: plain suffixes
        {false, 42, "tabe", "Imper", "たべなさ"},
        {false, 33, "ik", "Past", "いった"},  // VCik differs from VCk in Past and Cont
        {false, 33, "ik", "Cont", "いって"},
        {false, 34, "kak", "Past", "かいた"},
        {false, 41, "tow", "Past", "とうた"},  // VCww keeps its w
        {false, 44, "勉強su", "Past", "勉強した"},
        {false, 43, "ku", "Neg", "こな"},
    };
    for (const auto& c : cases) {
        const auto& table = GetConjugationTable(c.adjectival);
        EXPECT_EQ(Generate(table, c.code, Sjis(c.dictionaryForm), c.form), Sjis(c.expected))
            << c.dictionaryForm << " " << c.form;
    }
}

TEST(ConjugationTable, FindsClassesByCode) {
    // The result is a position in the table, not a code: code 34 is at position 6, and code 41 at
    // 16, the last of the 17 verb classes.
    EXPECT_EQ(FindConjugationClass(Verbs(), 34), 6);
    EXPECT_EQ(FindConjugationClass(Verbs(), 41), 16);
    EXPECT_EQ(FindConjugationClass(Verbs(), 11), std::nullopt);  // a noun
    EXPECT_EQ(FindConjugationClass(Verbs(), 101), std::nullopt);
    // Position 6 again, as for code 34 among the verbs: a position means something only together
    // with its table.
    EXPECT_EQ(FindConjugationClass(Adjectival(), 159), 6);
    // VADJcb, VADJcg, VADJcn and VADJzu carry code 0 and are never selected.
    EXPECT_EQ(Adjectival().ClassCode(10), 0);
    // A zero code must find nothing although position 10 carries it; otherwise a word without a
    // code would conjugate as that class.
    EXPECT_EQ(FindConjugationClass(Adjectival(), 0), std::nullopt);
    EXPECT_EQ(Adjectival().FindForm("Nonesuch"), std::nullopt);
}

TEST(JapanesePOSClass, SortsNamesInTestOrder) {
    // The pairs sit where prefixes overlap. VADJcr is 3 though it begins with V like the verbs at
    // 2; NAna is 3 while N1 and NPostP fall to 6, and only the bare N is 1. An empty or unknown
    // name also gives 6.
    const std::pair<const char*, int> cases[] = {
        {"VADJcr", 3},   {"VCk", 2},    {"Vsu", 2},        {"VCtNEGPres", 2}, {"NAna", 3},
        {"NA_PostP", 3}, {"ADJ", 3},    {"ADJTAteck2", 3}, {"ADV", 4},        {"ADVP", 4},
        {"N", 1},        {"N1", 6},     {"NPostP", 6},     {"PostP", 5},      {"PostPwith", 5},
        {"Acc", 5},      {"Nom_ha", 5}, {"<<BAD>>", 6},    {"AuxWill", 6},    {"", 6},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(JapanesePOSClassOfName(name), expected) << name;
}

}  // namespace
}  // namespace pennaro
