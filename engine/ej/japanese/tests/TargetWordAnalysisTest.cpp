#include "engine/ej/japanese/TargetWordAnalysis.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/tests/JapaneseNames.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::JapaneseIndex;
using test::Sjis;

AltWordInfo Info(std::string_view japanesePOS, std::uint16_t length, std::uint16_t features = 0) {
    AltWordInfo info;
    info.targetPOS =
        static_cast<std::uint16_t>(JapanesePOSCodeOfIndex(JapaneseIndex(japanesePOS)) | features);
    info.dictionaryWordLength = length;
    return info;
}

int ClassOf(std::string_view japanesePOS) {
    return JapanesePOSClass(JapaneseIndex(japanesePOS));
}

int Form(bool adjectiveLike, std::string_view name) {
    const auto form = GetConjugationTable(adjectiveLike).FindForm(name);
    EXPECT_TRUE(form.has_value()) << name;
    return form.value_or(-2);
}

struct AnalysisCase {
    const char* word;  // UTF-8
    const char* pos;
    std::uint16_t length;
    std::uint16_t features;
    const char* form;  // null: not analysed
    const char* base;  // UTF-8
    const char* trailing;
};

TEST(AnalyseTargetWord, Table) {
    const AnalysisCase cases[] = {
        {"書いた", "VCk", 3, 0, "Past", "書く", ""},
        // The w of the w row comes back before the vowel: kaou reads kaw-ou.
        {"買おう", "VCw", 3, 0, "Cohort", "買う", ""},
        {"買う", "VCw", 3, 0, "Present", "買う", ""},
        {"買った", "VCw", 3, 0, "Past", "買う", ""},
        {"買わない", "VCw", 3, 0, "Neg", "買う", "i"},
        // Only the stem's own characters are taken from the word: カ, not カお.
        {"カおう", "VCw", 3, 0, "Cohort", "カう", ""},
        {"食べました", "VV", 4, 0, "Polite", "食べる", "sita"},
        {"食べる", "VV", 4, 0, "Present", "食べる", ""},
        {"食べるな", "VV", 4, 0, "Imper-Neg-IP", "食べる", ""},
        {"勉強しました", "Vsu", 6, 0, "Polite", "勉強する", "sita"},
        {"飲んで", "VCm", 3, 0, "Cont", "飲む", ""},
        // A bank-B spelling of Cohort-P.
        {"書きましおう", "VCk", 3, 0, "Cohort-P", "書く", ""},
        // Form features choose between forms that read alike.
        {"高かった", "ADJ", 2, 0, "Past", "高い", ""},
        {"高かった", "ADJ", 2, 0x8000, "Past-IP", "高い", ""},
        {"高かった", "ADJ", 2, 0x0800, "Perfect", "高い", ""},
        {"高い", "ADJ", 2, 0x4000, "Attributive", "高い", ""},
        {"静かでした", "NAna", 4, 0, "Past-P", "静かな", ""},
        // A copula ending is read in its expanded form, and only the part of
        // the word that the expansion left alone is kept.
        {"学生です", "VCr", 8, 0, "Polite", "学生である", "su"},
        {"ではない", "VCr", 4, 0, "Neg", "である", "i"},
        {"じゃない", "VCr", 4, 0, "Neg", "である", "i"},
        // Not analysed.
        {"書いた", "N", 3, 0, nullptr, "書いた", ""},  // not a conjugating class
        {"書いた", "ADV", 3, 0, nullptr, "書いた", ""},
        {"書いた", "VCk", 0xFFFF, 0, nullptr, "書いた", ""},  // length unknown
        {"書", "VCk", 3, 0, nullptr, "書", ""},               // shorter than its stem
        {"書っぺ", "VCk", 3, 0, nullptr, "書っぺ", ""},       // no form reads so
        {"食べ", "VV", 4, 0, nullptr, "食べ", ""},            // a form without suffix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.pos);
        const int posClass = ClassOf(c.pos);
        const bool adjectiveLike = posClass == kJapaneseAdjectiveLike;
        std::string base = "stale", trailing = "stale";
        RememberedCopulaRow row;
        const std::int16_t form = AnalyseTargetWord(
            base, trailing, Sjis(c.word), Info(c.pos, c.length, c.features), posClass, row);
        EXPECT_EQ(form, c.form ? Form(adjectiveLike, c.form) : -1);
        EXPECT_EQ(base, Sjis(c.base));
        EXPECT_EQ(trailing, c.trailing);
    }
}

TEST(AnalyseTargetWord, RemembersTheCopulaRowOfItsOwnWord) {
    std::string base, trailing;
    RememberedCopulaRow plain, colloquial, verb;
    AnalyseTargetWord(base, trailing, Sjis("ではない"), Info("VCr", 4), kJapaneseVerb, plain);
    AnalyseTargetWord(base, trailing, Sjis("じゃない"), Info("VCr", 4), kJapaneseVerb, colloquial);
    AnalyseTargetWord(base, trailing, Sjis("取った"), Info("VCr", 3), kJapaneseVerb, verb);
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(colloquial.has_value());
    EXPECT_NE(*plain, *colloquial);
    EXPECT_FALSE(verb.has_value());

    std::string expanded = "dear-anai";
    ASSERT_TRUE(ContractCopulaNegation(expanded, kCopulaClassCode, colloquial));
    EXPECT_EQ(expanded, "zyanai");
}

TEST(FindAnalysis, MatchesWordTargetPOSAndLengthElseTheFirst) {
    std::vector<TargetWordAnalysis> analyses;
    std::string base;
    analyses.push_back(MakeTargetWordAnalysis(base, Sjis("書いた"), Info("VCk", 3), kJapaneseVerb));
    analyses.push_back(
        MakeTargetWordAnalysis(base, Sjis("食べました"), Info("VV", 4), kJapaneseVerb));
    EXPECT_EQ(analyses[1].formIndex, Form(false, "Polite"));
    EXPECT_EQ(analyses[1].trailing, "sita");

    EXPECT_EQ(FindAnalysis(analyses, Sjis("食べました"), Info("VV", 4)), &analyses[1]);
    // Any of the three fields differing gives the first analysis.
    EXPECT_EQ(FindAnalysis(analyses, Sjis("食べました"), Info("VV", 5)), &analyses[0]);
    EXPECT_EQ(FindAnalysis(analyses, Sjis("食べました"), Info("VV", 4, 0x8000)), &analyses[0]);
    EXPECT_EQ(FindAnalysis(analyses, Sjis("食べます"), Info("VV", 4)), &analyses[0]);
    EXPECT_EQ(FindAnalysis({}, Sjis("食べました"), Info("VV", 4)), nullptr);
}

TEST(EndsWithCharacters, ComparesWholeCharacters) {
    EXPECT_TRUE(EndsWithCharacters(Sjis("書k"), "k"));
    EXPECT_TRUE(EndsWithCharacters(Sjis("書k"), ""));
    EXPECT_FALSE(EndsWithCharacters("k", "ku"));
    // The trail byte of ア (0x83 0x41) is "A" but no character of its own.
    EXPECT_FALSE(EndsWithCharacters(Sjis("ア"), "A"));
    EXPECT_TRUE(EndsWithCharacters(Sjis("書ア"), Sjis("ア")));
}

}  // namespace
}  // namespace pennaro
