// Every form of every conjugation class, both ways: a word inflected into a
// form reads back as that form (or as a form the table spells identically),
// with the trailing text it was given and its dictionary form as listed.
#include <gtest/gtest.h>

#include <string>

#include "engine/ej/alternates/InflectChoice.h"
#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::ChoiceDictionary;
using test::Sjis;

// A suffix that stops inside a syllable (LetCauseok: ...teok) is completed by
// the text that follows it in a sentence; so is it here.
std::string TrailingTextFor(const ConjugationRecord& record) {
    const char last = record.suffix.empty() ? '\0' : record.suffix.back();
    const bool consonant = last >= 'a' && last <= 'z' &&
                           std::string_view("aeiou").find(last) == std::string_view::npos;
    return consonant && (record.flags & conjugation_flags::kMayContinue) ? "u" : "";
}

bool SameRecord(const ConjugationRecord& a, const ConjugationRecord& b) {
    return a.ending == b.ending && a.suffix == b.suffix && a.flags == b.flags;
}

void CheckClass(const ConjugationTable& table, bool adjectiveLike, int cls, int& formsChecked) {
    const std::int32_t code = table.ClassCode(cls);
    const int japaneseIndex = JapanesePOSIndexOfCode(code);
    ASSERT_GT(japaneseIndex, 0) << "no Japanese part of speech has code " << code;
    const int posClass = JapanesePOSClass(japaneseIndex);
    ASSERT_EQ(posClass, adjectiveLike ? kJapaneseAdjectiveLike : kJapaneseVerb);

    // A word of the class: a kanji stem and the class's dictionary-form ending.
    ChoiceDictionary dictionary;
    const std::string targetText = "書" + std::string(table.DictionaryForm(cls).ending);
    const TranslationChoice choice =
        dictionary.Add("word", adjectiveLike ? "ADJ01" : "VT01", targetText, japaneseIndex);
    const std::string listed = choice.paraphrase.GetListedTargetText();

    AltWordInfo sentenceWord;
    sentenceWord.targetPOS = static_cast<std::uint16_t>(code);
    sentenceWord.dictionaryWordLength = 2;
    const std::string sentenceText = Sjis("語");
    for (int form = 0; form < table.FormCount(); ++form) {
        SCOPED_TRACE(::testing::Message() << table.ClassName(cls) << " " << table.FormName(form));
        const ConjugationRecord& record = table.Record(ConjugationBank::A, cls, form);
        TargetWordAnalysisCache cache;
        TargetWordAnalysis analysis;
        analysis.trailing = TrailingTextFor(record);
        analysis.word = sentenceText;
        analysis.formIndex = static_cast<std::int16_t>(form);
        analysis.targetPOS = sentenceWord.targetPOS;
        analysis.dictionaryWordLength = sentenceWord.dictionaryWordLength;
        cache.analyses.push_back(analysis);

        std::optional<std::string> inflected;
        AltWordInfo info;
        InflectChoice(inflected, info, sentenceText, sentenceWord, cache, &choice);
        ASSERT_TRUE(inflected.has_value());

        std::string base, trailing;
        RememberedCopulaRow row;
        const std::int16_t readBack =
            AnalyseTargetWord(base, trailing, *inflected, info, posClass, row);
        ++formsChecked;
        if (record.suffix.empty()) {
            // Nothing follows the stem, so nothing tells the form.
            EXPECT_EQ(readBack, -1) << *inflected;
            continue;
        }
        ASSERT_GE(readBack, 0) << *inflected;
        EXPECT_TRUE(SameRecord(table.Record(ConjugationBank::A, cls, readBack), record))
            << *inflected << " read as " << table.FormName(readBack);
        EXPECT_EQ(trailing, analysis.trailing) << *inflected;
        EXPECT_EQ(base, listed) << *inflected;
    }
}

TEST(ConjugationRoundTrip, EveryFormOfEveryClassReadsBack) {
    int classesChecked = 0, formsChecked = 0;
    for (bool adjectiveLike : {false, true}) {
        const ConjugationTable& table = GetConjugationTable(adjectiveLike);
        for (int cls = 0; cls < table.ClassCount(); ++cls) {
            // Classes that no code selects are never conjugated.
            if (FindConjugationClass(table, table.ClassCode(cls)) != cls) continue;
            CheckClass(table, adjectiveLike, cls, formsChecked);
            ++classesChecked;
        }
    }
    // 17 verb classes and the 63 adjective-like ones with a code.
    EXPECT_EQ(classesChecked, 17 + 63);
    EXPECT_EQ(formsChecked, 17 * 13 + 63 * 42);
}

}  // namespace
}  // namespace pennaro
