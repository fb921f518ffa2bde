#include "engine/ej/japanese/ConjugationSteps.h"

#include <gtest/gtest.h>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "engine/ej/japanese/WordClassPatterns.h"
#include "engine/ej/japanese/tests/JapaneseNames.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::JapaneseIndex;
using test::Sjis;

std::vector<ConjugationStep> Steps(std::string_view text) {
    std::string error;
    auto steps = ParseConjugationSteps(text, error);
    EXPECT_TRUE(steps) << text << ": " << error;
    return steps.value_or(std::vector<ConjugationStep>{});
}

// The kana of a chain, or a marker when the word cannot be conjugated.
std::string Kana(const char* notation, const char* category, std::string_view steps) {
    const auto word = ConjugateThroughSteps(Sjis(notation), JapaneseIndex(category), Steps(steps));
    return word ? RomajiToKanaString(word->text, false) : "(none)";
}

// One step of a column conjugates a dictionary target text exactly as the
// output step conjugates its notation (the text and a hyphen) in that column,
// for every class of both tables. Steps that make a new word complete it and
// are checked by the chains below.
TEST(ConjugationSteps, AColumnStepAgreesWithTheOutputStepForEveryClass) {
    const struct {
        bool adjectiveLike;
        const char* stem;
    } tables[] = {{false, "書"}, {true, "高"}};
    int checked = 0;
    for (const auto& t : tables) {
        const ConjugationTable& table = GetConjugationTable(t.adjectiveLike);
        for (int cls = 0; cls < table.ClassCount(); ++cls) {
            const int index = JapanesePOSIndexOfCode(table.ClassCode(cls));
            if (table.ClassCode(cls) == 0 || index == 0) continue;
            // The dictionary target text: stem and the class's dictionary-form ending.
            const std::string notation = Sjis(t.stem) + std::string(table.DictionaryForm(cls).ending);
            for (int form = 0; form < table.FormCount(); ++form) {
                const std::string name(table.FormName(form));
                if (name == "Passive" || name == "Cause" || name == "Neg") continue;
                const auto word = ConjugateThroughSteps(notation, index, Steps(name));
                ASSERT_TRUE(word) << table.ClassName(cls) << " " << name;
                EXPECT_EQ(RomajiToKanaString(word->text, false), ConjugateJapanese(notation + "-", index, 3, name))
                    << table.ClassName(cls) << " " << name;
                EXPECT_EQ(word->features, table.Record(ConjugationBank::A, cls, form).flags & 0xFC00)
                    << table.ClassName(cls) << " " << name;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 17 * 10);
}

TEST(ConjugationSteps, ChainsAndTheProjectsOwnFormsGiveTheWrittenForms) {
    const struct {
        const char* notation;
        const char* category;
        const char* steps;
        const char* expected;
    } cases[] = {
        {"書k", "VCk", "Cont+i>Polite+su", "書いています"},
        {"飛b", "VCb", "Cont+i>Past", "飛んでいた"},
        {"見", "VV", "Passive>Polite+sita", "見られました"},
        {"書k", "VCk", "Ba", "書けば"},
        {"食be", "VV", "Gerund+ta", "食べたい"},
        {"行k", "VCik", "Polite+seNdesita", "行きませんでした"},
        {"書k", "VCk", "Polite+su", "書きます"},
        {"書k", "VCk", "Polite+seN", "書きません"},
        {"書k", "VCk", "Neg", "書かない"},
        {"書k", "VCk", "Neg>Past", "書かなかった"},
        {"書k", "VCk", "Neg+kaQta", "書かなかった"},
        {"書k", "VCk", "Passive", "書かれる"},
        {"書k", "VCk", "Potential", "書ける"},
        {"書k", "VCk", "Potential>Neg", "書けない"},
        {"食be", "VV", "Potential", "食べられる"},
        {"勉強su", "Vsu", "Potential", "勉強できる"},
        {"勉強su", "Vsu", "Ba", "勉強すれば"},
        {"勉強su", "Vsu", "Past", "勉強した"},
        {"買w", "VCw", "Ba", "買えば"},
        {"問w", "VCww", "Past", "問うた"},
        {"書k", "VCk", "Past+ra", "書いたら"},
        {"書k", "VCk", "Gerund+ta>Past", "書きたかった"},
        {"高", "ADJ", "Past", "高かった"},
        {"高", "ADJ", "Ba", "高ければ"},
        {"高", "ADJ", "Neg", "高くない"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kana(c.notation, c.category, c.steps), Sjis(c.expected)) << c.notation << " " << c.steps;
}

// A user's translation reaches synthesis as its stem notation ({研究}su-),
// which ends with its marker's hyphen. Every verb candidate of the ending
// patterns, in every column and through chains, conjugates so as the same word
// in the dictionary's target text form does (研究su): the marker's hyphen never
// takes a letter of the ending (研究ssiます).
TEST(ConjugationSteps, StemNotationsConjugateAsTargetTexts) {
    const ConjugationTable& table = GetConjugationTable(false);
    int checked = 0;
    for (const EndingCandidate& row : WordClassPatternRows) {
        if (row.translationClass != 3) continue;
        const int index = JapaneseIndex(std::string(row.codeName).c_str());
        const auto cls = FindConjugationClass(table, JapanesePOSCodeOfIndex(index));
        ASSERT_TRUE(cls) << row.codeName;
        // A word of the candidate: a kanji stem and the candidate's base ending.
        const std::string stem = Sjis("研究");
        const std::string notation = "{" + stem + "}" + std::string(row.marker);
        const std::string target =
            "{" + stem + "}" + std::string(WithoutTrailingHyphens(row.marker));
        ASSERT_EQ(target + "-", notation) << row.codeName;
        for (int form = 0; form < table.FormCount(); ++form) {
            for (const std::string& steps :
                 {std::string(table.FormName(form)), std::string(table.FormName(form)) + ">Polite+su"}) {
                std::string error;
                const auto parsed = ParseConjugationSteps(steps, error);
                ASSERT_TRUE(parsed) << error;
                const auto fromNotation = ConjugateThroughSteps(notation, index, *parsed);
                const auto fromTarget = ConjugateThroughSteps(target, index, *parsed);
                ASSERT_EQ(fromNotation.has_value(), fromTarget.has_value()) << row.codeName << " " << steps;
                if (!fromNotation) continue;
                EXPECT_EQ(RomajiToKanaString(fromNotation->text, false), RomajiToKanaString(fromTarget->text, false))
                    << row.codeName << " " << steps;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 30 * 13);
    const struct {
        const char* notation;
        const char* category;
        const char* steps;
        const char* expected;
    } cases[] = {
        {"{研究}su-", "Vsu", "Polite+su", "研究します"},
        {"{参照}su-", "Vsu", "Polite+sita", "参照しました"},
        {"{研究}su-", "Vsu", "Present", "研究する"},
        {"{研究}su-", "Vsu", "Cont+i>Polite+su", "研究しています"},
        {"{研究}su-", "Vsu", "Passive>Polite+sita", "研究されました"},
        {"{書}k-", "VCk", "Past", "書いた"},
        {"{帰}r-", "VCr", "Polite+seN", "帰りません"},
        {"{買}w-", "VCw", "Neg", "買わない"},
        {"{探}s-", "VCs", "Past", "探した"},
        {"{食べ}-", "VV", "Polite+sita", "食べました"},
        {"{信}zu-", "Vzu", "Past", "信じた"},
        {"{ walk }su-", "Vsu", "Past", " walk した"},  // a made-up translation keeps its blanks
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kana(c.notation, c.category, c.steps), Sjis(c.expected)) << c.notation << " " << c.steps;
}

TEST(ConjugationSteps, ANewWordStepChangesTheClass) {
    const auto word = ConjugateThroughSteps(Sjis("書k"), JapaneseIndex("VCk"), Steps("Cont+i"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->formIndex, JapaneseIndex("VV"));
    const auto neg = ConjugateThroughSteps(Sjis("書k"), JapaneseIndex("VCk"), Steps("Neg"));
    ASSERT_TRUE(neg);
    EXPECT_EQ(neg->formIndex, JapaneseIndex("ADJ"));
    const auto plain = ConjugateThroughSteps(Sjis("書k"), JapaneseIndex("VCk"), Steps("Past"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->formIndex, JapaneseIndex("VCk"));
}

TEST(ConjugationSteps, WordsWithoutAClassAndUnknownStepsAreRefused) {
    // A noun has no conjugation class: nothing comes back.
    EXPECT_FALSE(ConjugateThroughSteps(Sjis("本"), JapaneseIndex("N"), Steps("Past")));
    // A column of the adjective table only, asked of a verb.
    EXPECT_FALSE(ConjugateThroughSteps(Sjis("書k"), JapaneseIndex("VCk"), Steps("Past-P")));
    std::string error;
    for (const char* text : {"", "Nonesuch", "Polite+", "+su", "Polite+su>", "Past>>Polite"}) {
        error.clear();
        EXPECT_FALSE(ParseConjugationSteps(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace pennaro
