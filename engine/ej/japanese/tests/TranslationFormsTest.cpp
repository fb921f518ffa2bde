#include "engine/ej/japanese/TranslationForms.h"

#include <gtest/gtest.h>

#include "engine/ej/japanese/tests/JapaneseNames.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::EnglishIndex;
using test::JapaneseIndex;
using test::Sjis;

struct ConjugateCase {
    const char* notation;
    const char* japanese;
    int translationClass;
    const char* form;  // null: no form name
    const char* expected;
};

TEST(ConjugateJapanese, InflectsStemNotations) {
    const ConjugateCase cases[] = {
        {"{書}k-", "VCk", 3, "Past", "書いた"},
        {"{書}k-", "VCk", 3, "Present", "書く"},
        {"{書}k-", "VCk", 3, nullptr, "書く"},
        {"{書}k-", "VCk", 3, "Nonesuch", "書く"},  // an unknown form is column 0
        {"{書}k-", "VCk", 3, "Cohort-P", "書きましょう"},
        {"{高}-", "ADJ", 0, "Nonesuch", "高い"},  // column 0 of the adjectival table
        {"{高}-", "ADJ", 0, "Past", "高かった"},
        {"{勉強}si-", "ADJTAtesu", 0, "Present-P", "勉強しています"},
        {"{関係が} ar-", "VADJcr", 0, nullptr, "関係がある"},
        {"{飛}N-", "ADJDAcb", 0, "Gerund", "飛び"},
        {"{買}w-", "VCw", 3, "Cohort", "買おう"},
        // A stem in kanji stands for the syllable the ending would change, and
        // its closing brace is never overwritten.
        {"{来}-", "Vku", 3, "Past", "来た"},
        {"{来}-", "Vku", 3, "Neg", "来な"},
        {"{来}-", "ADJTAteku", 0, nullptr, "来ている"},
        // Dictionary target texts carry no hyphen: only the suffix is added.
        {"書k", "VCk", 3, nullptr, "書く"},
        {"勉強su", "Vsu", 3, nullptr, "勉強する"},
        // Categories without a table: base form, else plain kana.
        {"{本}", "N", 2, nullptr, "本"},
        {"hoN", "N", 2, "Past", "ほん"},
        {"{とても}", "ADV", 1, nullptr, "とても"},
    };
    for (const auto& c : cases) {
        std::optional<std::string_view> form;
        if (c.form) form = c.form;
        EXPECT_EQ(ConjugateJapanese(Sjis(c.notation), JapaneseIndex(c.japanese), c.translationClass,
                                    form),
                  Sjis(c.expected))
            << c.notation << " " << c.japanese << " " << (c.form ? c.form : "(none)");
    }
}

TEST(ConjugateJapanese, PositionsOutsideTheListsGiveThePlainText) {
    EXPECT_EQ(ConjugateJapanese("hoN", 99999, 3, std::nullopt), Sjis("ほん"));
    EXPECT_EQ(ConjugateJapanese("hoN", -5, -1, std::nullopt), Sjis("ほん"));
}

struct BaseFormCase {
    const char* notation;
    int translationClass;
    const char* japanese;
    int result;
    const char* expected;
};

TEST(BaseFormOfStemNotation, FindsTheCandidateByClassAndMarker) {
    const BaseFormCase cases[] = {
        {"{書}k-", 3, "VCk", 0, "書く"},
        {"{見}-", 3, "VV", 0, "見る"},
        {"{来}-", 3, "Vku", 0, "来る"},
        {"{勉強}su-", 3, "Vsu", 0, "勉強する"},
        {"{高}-", 0, "ADJ", 0, "高い"},
        {"{静か}", 0, "NAna", 0, "静かな"},
        {"{行く}-beki", 0, "NAbeki", 0, "行くべき"},
        {"{関係が} ar-", 0, "VADJcr", 0, "関係がある"},
        {"{本}", 2, "N", 0, "本"},
        {"{本}", 5, "DET", 0, "本"},
        {"{書}k-", -1, "VCk", 202, ""},  // no class
        {"{書}x-", 3, "VCk", 202, ""},   // no candidate has the marker
        {"書k-", 3, "VCk", 202, ""},     // the marker must follow the braces
        {"{書}k-", 3, "VCb", 202, ""},   // no candidate of that class
        {"{書}k-", 0, "VCk", 202, ""},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(BaseFormOfStemNotation(out, c.translationClass, JapaneseIndex(c.japanese),
                                         Sjis(c.notation)),
                  c.result)
            << c.notation << " " << c.japanese;
        EXPECT_EQ(out, Sjis(c.expected)) << c.notation << " " << c.japanese;
    }
    std::string out = "stale";
    EXPECT_EQ(BaseFormOfStemNotation(out, 3, 99999, "{x}k-"), 202);
    EXPECT_EQ(out, "");
}

TEST(StripTargetMarkers, RemovesMarkersAndRefusesEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"書k-MO2", "書k"},    {"書k-MO", "書k"},
        {"a-MO2b-MOc", "abc"}, {"ka-MO2-MO2", "ka2"},  // only the first of each: -MO2, then -MO
        {"xxbook", ""},        {"Ahon", ""},           // a capital at the start
        {"ka-N", ""},                                  // a capital after a hyphen
        {"kaB", ""},                                   // not a small vowel, N or Q
        {"hoN", "hoN"},        {"kaQta", "kaQta"},
        {"Qta", "Qta"},                             // a capital that begins Qta is allowed anywhere
        {"ka-Qta", "ka-Qta"},  {"{ABC}", "{ABC}"},  // the check stops at the first brace
        {"ka{X}B", "ka{X}B"},  {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StripTargetMarkers(Sjis(text)), Sjis(expected)) << text;
        EXPECT_EQ(CleanTargetText(Sjis(text)), Sjis(expected)) << text;
    }
    // A second byte that looks like a capital is not a letter: ア is 0x83 0x41.
    EXPECT_EQ(StripTargetMarkers(Sjis("アイ")), Sjis("アイ"));
}

TEST(ClassOfEnglishCategoryName, ByNamePrefix) {
    const std::pair<const char*, int> cases[] = {
        {"N", 2},       {"NP", 2},  {"NPPOS1", 2}, {"VT01", 3}, {"VI01", 3},  {"ADJ", 0},
        {"ADJUNCT", 0}, {"ADV", 1}, {"ADVP", 1},   {"Acc", -1}, {"PREP", -1},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ClassOfEnglishCategoryName(EnglishIndex(name)), expected) << name;
    EXPECT_EQ(ClassOfEnglishCategoryName(15000), -1);
    EXPECT_EQ(ClassOfEnglishCategoryName(14999), -1);
    EXPECT_EQ(ClassOfEnglishCategoryName(-1), -1);
}

struct ListedCase {
    const char* text;
    const char* japanese;
    const char* english;
    const char* expected;
};

TEST(TranslationFormForCategories, ListsTheDictionaryForm) {
    const ListedCase cases[] = {
        {"書k", "VCk", "VT01", "書く"},
        {"見", "VV", "VT01", "見る"},
        {"勉強su", "Vsu", "VT01", "勉強する"},
        {"買w", "VCw", "VT01", "買う"},
        {"高", "ADJ", "ADJ", "高い"},
        {"静か", "NAna", "ADJ", "静かな"},
        {"書k-MO2", "VCk", "VT01", "書く"},
        {"xxbook", "VCk", "VT01", ""},
        {"{本}", "N", "N", "本"},
        {"hoN", "N", "N", "ほん"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslationFormForCategories(Sjis(c.text), JapaneseIndex(c.japanese),
                                               EnglishIndex(c.english)),
                  Sjis(c.expected))
            << c.text;
        EXPECT_EQ(
            BuildListedTargetText(Sjis(c.text), JapaneseIndex(c.japanese), EnglishIndex(c.english)),
            Sjis(c.expected))
            << c.text;
    }
}

}  // namespace
}  // namespace pennaro
