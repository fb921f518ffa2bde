/*
 * Builds small in-memory dictionaries and word descriptions for the tests of choosing another
 * translation. Part-of-speech names are turned into list positions or codes first, and a name that
 * is not found is reported through EXPECT, so the test is marked as failed but keeps running. The
 * pair returned for each added translation refers to the fine part of speech and the paraphrase
 * just filled in, ready to be passed on as a choice.
 */
#include "engine/ej/alternates/tests/ChoiceFixtures.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::test {

ChoiceDictionary::ChoiceDictionary(std::int16_t dictionaryId)
    : dictionary_(MakeTemporaryDictionary()) {
    dictionary_.SetDictionaryId(dictionaryId);
}

TranslationChoice ChoiceDictionary::Add(std::string_view headword, std::string_view englishCategory,
                                        std::string_view targetTextUtf8,
                                        std::string_view japanesePOS, std::string_view note) {
    // Position 0 counts as not found here, while the English category below may be 0.
    const int japaneseIndex = JapaneseCategoryIndexOfName(japanesePOS);
    EXPECT_GT(japaneseIndex, 0) << "no Japanese part of speech " << japanesePOS;
    return Add(headword, englishCategory, targetTextUtf8, japaneseIndex, note);
}

TranslationChoice ChoiceDictionary::Add(std::string_view headword, std::string_view englishCategory,
                                        std::string_view targetTextUtf8, int japaneseIndex,
                                        std::string_view note) {
    const int category = CategoryCodeOfName(englishCategory);
    EXPECT_GE(category, 0) << "no category " << englishCategory;
    Entry_EX entry = dictionary_.AddEntry(std::string(headword));
    FinePOS_EX finePOS = entry.AddFinePOS();
    finePOS.SetPOS(category);
    Paraphrase_EX paraphrase = finePOS.AddParaphrase();
    // Only the target text is converted from UTF-8 to code page 932; the headword and the note are
    // stored with the bytes given.
    paraphrase.SetTargetText(Sjis(targetTextUtf8));
    paraphrase.SetTargetPOS(japaneseIndex);
    paraphrase.SetParaphraseNote(std::string(note));
    return {finePOS, paraphrase};
}

std::uint16_t JapaneseCode(std::string_view japanesePOS) {
    const int code = JapanesePOSCodeOfIndex(JapaneseCategoryIndexOfName(japanesePOS));
    EXPECT_GT(code, 0) << "no code for " << japanesePOS;
    return static_cast<std::uint16_t>(code);
}

int JapaneseClass(std::string_view japanesePOS) {
    return JapanesePOSClass(JapaneseCategoryIndexOfName(japanesePOS));
}

AltWordInfo WordInfo(std::string_view japanesePOS, std::uint16_t dictionaryWordLength,
                     std::uint16_t features) {
    AltWordInfo info;
    // The features are combined with the code in one field, so tests that want the code alone mask
    // with 0xFF.
    info.targetPOS = static_cast<std::uint16_t>(JapaneseCode(japanesePOS) | features);
    info.dictionaryWordLength = dictionaryWordLength;
    return info;
}

}  // namespace pennaro::test
