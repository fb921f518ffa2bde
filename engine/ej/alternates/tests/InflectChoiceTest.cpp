/*
 * Checks how a chosen translation is put into the form of the sentence word it replaces. Most
 * cases go through one helper, which analyses the word into a cache and then inflects the choice
 * from that analysis, so a result depends on the word, its description, its class and the width
 * mode. Besides the text, the tests follow the description handed back: dictionary id, length, and
 * source and target parts of speech. Texts are compared in code page 932.
 */
#include "engine/ej/alternates/InflectChoice.h"

#include <gtest/gtest.h>

#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::ChoiceDictionary;
using test::JapaneseCode;
using test::Sjis;
using test::WordInfo;

// Text and description are kept together because a missing choice leaves the text empty but still
// fills in the description.
struct Inflected {
    std::optional<std::string> text;
    AltWordInfo info;
};

// The sentence word analysed into a fresh cache, then the choice inflected.
Inflected Inflect(std::string_view wordUtf8, const AltWordInfo& info, int posClass,
                  const TranslationChoice* choice, int widthMode = 0) {
    // A new cache for each call matters: a word that is not found in the cache follows its first
    // analysis, so leftovers from another case could decide the result.
    TargetWordAnalysisCache cache;
    // Set before Add so that the analysis and the inflection both run under the same width mode.
    cache.widthMode = widthMode;
    std::string base;
    cache.Add(base, Sjis(wordUtf8), info, posClass);
    Inflected result;
    InflectChoice(result.text, result.info, Sjis(wordUtf8), info, cache, choice);
    return result;
}

// The form is carried over, not the kana: 書いた with 読m gives 読んだ, because the past ending comes
// from the class of the choice.
TEST(InflectChoice, PutsTheChoiceIntoTheFormOfTheWord) {
    ChoiceDictionary dictionary;
    struct Case {
        const char* word;
        const char* wordPOS;
        std::uint16_t length;
        const char* choiceText;  // romaji target text
        const char* choicePOS;
        const char* expected;
        // Counted in bytes of the romaji target text, not of the inflected result: 勉強su is two
        // kanji of 2 bytes each plus 2 letters, so 6, although 勉強した is longer.
        std::uint16_t expectedLength;
    };
    const Case cases[] = {
        {"書いた", "VCk", 3, "描k", "VCk", "描いた", 3},
        {"食べました", "VV", 4, "取r", "VCr", "取りました", 3},
        {"買おう", "VCw", 3, "払w", "VCw", "払おう", 3},
        {"書いた", "VCk", 3, "読m", "VCm", "読んだ", 3},
        {"書いた", "VCk", 3, "勉強su", "Vsu", "勉強した", 6},
        {"飲まない", "VCm", 3, "食be", "VV", "食べない", 4},
        {"高かった", "ADJ", 2, "静ka", "NAna", "静かであった", 4},
        // Another word of the analysed form's class keeps the trailing text.
        {"食べなさい", "VV", 4, "見", "VV", "見なさい", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const TranslationChoice choice = dictionary.Add("word", "VT01", c.choiceText, c.choicePOS);
        const AltWordInfo info = WordInfo(c.wordPOS, c.length);
        const Inflected result = Inflect(c.word, info, test::JapaneseClass(c.wordPOS), &choice);
        ASSERT_TRUE(result.text.has_value());
        EXPECT_EQ(*result.text, Sjis(c.expected));
        EXPECT_EQ(result.info.dictionaryWordLength, c.expectedLength);
        // Masked because the form may set feature bits above the code.
        EXPECT_EQ(result.info.targetPOS & 0xFF, JapaneseCode(c.choicePOS));
        // The id that the fixture gives its dictionary by default.
        EXPECT_EQ(result.info.dictionaryId, 30001);
        // The source part of speech comes from the entry of the choice; the word's description was
        // built without one.
        EXPECT_EQ(result.info.sourcePOS,
                  static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName("VT01"))));
    }
}

// The target part of speech is compared unmasked here, so a lost or an extra feature bit would
// fail the test.
TEST(InflectChoice, TheChoiceTakesTheFeaturesOfTheForm) {
    ChoiceDictionary dictionary;
    const TranslationChoice choice = dictionary.Add("tall", "ADJ01", "長", "ADJ");
    const AltWordInfo plain = WordInfo("ADJ", 2, 0x8000);
    const Inflected result = Inflect("高かった", plain, kJapaneseAdjectiveLike, &choice);
    EXPECT_EQ(*result.text, Sjis("長かった"));
    EXPECT_EQ(result.info.targetPOS, JapaneseCode("ADJ") | 0x8000);
}

// Without a usable analysis there is no form to copy, so the choice appears in its dictionary
// form: 描k becomes 描く, not 描いた. The class is passed separately from the description, which lets a
// VCk word be presented as a noun or an adverb.
TEST(InflectChoice, WordsNotAnalysedGiveTheListedChoice) {
    ChoiceDictionary dictionary;
    const TranslationChoice verb = dictionary.Add("draw", "VT01", "描k", "VCk");
    // A word of another class, and one whose length is unknown.
    for (const auto& [info, posClass] :
         {std::pair{WordInfo("VCk", 3), static_cast<int>(kJapaneseNoun)},
          std::pair{WordInfo("VCk", 3), static_cast<int>(kJapaneseAdverb)},
          std::pair{WordInfo("VCk", 0xFFFF), static_cast<int>(kJapaneseVerb)}}) {
        const Inflected result = Inflect("書いた", info, posClass, &verb);
        ASSERT_TRUE(result.text.has_value());
        EXPECT_EQ(*result.text, Sjis("描く"));
        // Ties the result to the dictionary's own listing as well as to the literal above.
        EXPECT_EQ(*result.text, verb.paraphrase.GetListedTargetText());
    }
    // A choice that does not conjugate is listed whatever the word's form.
    const TranslationChoice noun = dictionary.Add("picture", "N", "絵", "N");
    // The word is analysed as a verb here, so it is the noun choice that stops the inflection.
    const Inflected result = Inflect("書いた", WordInfo("VCk", 3), kJapaneseVerb, &noun);
    EXPECT_EQ(*result.text, Sjis("絵"));
}

TEST(InflectChoice, NoChoiceGivesNoTextAndAnUnknownLength) {
    // Each field gets a value that shows whether it is kept or replaced: id 12 becomes 30001,
    // length 3 becomes 0xFFFF and the 0x8000 feature is dropped, while source part of speech 451
    // stays.
    const AltWordInfo info = [] {
        AltWordInfo i = WordInfo("VCk", 3, 0x8000);
        i.dictionaryId = 12;
        i.sourcePOS = 451;
        return i;
    }();
    // A default-constructed choice must behave just like a null pointer.
    const TranslationChoice unset;
    for (const TranslationChoice* choice :
         {static_cast<const TranslationChoice*>(nullptr), &unset}) {
        const Inflected result = Inflect("書いた", info, kJapaneseVerb, choice);
        EXPECT_FALSE(result.text.has_value());
        EXPECT_EQ(result.info.dictionaryId, 30001);
        EXPECT_EQ(result.info.dictionaryWordLength, 0xFFFF);
        EXPECT_EQ(result.info.targetPOS, JapaneseCode("VCk"));
        EXPECT_EQ(result.info.sourcePOS, 451u);
    }
}

// Mode 1 narrows the letter, mode 0 leaves it alone and mode 2 widens it.
TEST(InflectChoice, WidthModeOfTheCache) {
    ChoiceDictionary dictionary;
    const TranslationChoice noun = dictionary.Add("A4", "N", "Ａ判", "N");
    const Inflected half = Inflect("紙", WordInfo("N", 2), kJapaneseNoun, &noun, 1);
    EXPECT_EQ(*half.text, Sjis("A判"));
    // The length follows the converted text: A takes 1 byte and 判 takes 2, so 3, against 4 when
    // the full-width Ａ is kept below.
    EXPECT_EQ(half.info.dictionaryWordLength, 3);
    const Inflected kept = Inflect("紙", WordInfo("N", 2), kJapaneseNoun, &noun, 0);
    EXPECT_EQ(*kept.text, Sjis("Ａ判"));
    EXPECT_EQ(kept.info.dictionaryWordLength, 4);
    // The braces belong to the stored target text only and do not appear in the result.
    const TranslationChoice halfNoun = dictionary.Add("A4", "N", "{A}判", "N");
    const Inflected full = Inflect("紙", WordInfo("N", 2), kJapaneseNoun, &halfNoun, 2);
    EXPECT_EQ(*full.text, Sjis("Ａ判"));
}

TEST(InflectChoice, DictionaryIdOfTheChoice) {
    struct Case {
        std::int16_t choiceDictionary;
        std::uint16_t expected;
    };
    // System, user and technical dictionaries give their own id; the word's
    // own per-sentence dictionary keeps the given id; the other one 30001.
    for (const Case c :
         {Case{3, 3}, Case{10005, 10005}, Case{120, 120}, Case{30002, 777}, Case{30003, 30001}}) {
        // The id is fixed when the fixture is constructed, so each case needs its own dictionary.
        ChoiceDictionary dictionary(c.choiceDictionary);
        const TranslationChoice choice = dictionary.Add("draw", "VT01", "描k", "VCk");
        AltWordInfo info = WordInfo("VCk", 3);
        // 777 differs from every dictionary id in the table, so it can reach the result only from
        // the word's description.
        info.dictionaryId = 777;
        EXPECT_EQ(Inflect("書いた", info, kJapaneseVerb, &choice).info.dictionaryId, c.expected)
            << c.choiceDictionary;
    }
}

// One cache holds two analyses, and the words are asked for in the reverse of the order they were
// added. Taking simply the first or the latest analysis would therefore give a wrong form.
TEST(InflectChoice, FollowsTheAnalysisOfTheWordAsked) {
    ChoiceDictionary dictionary;
    const TranslationChoice choice = dictionary.Add("take", "VT01", "取r", "VCr");
    TargetWordAnalysisCache cache;
    std::string base;
    const AltWordInfo past = WordInfo("VCk", 3), polite = WordInfo("VV", 4);
    cache.Add(base, Sjis("書いた"), past, kJapaneseVerb);
    cache.Add(base, Sjis("食べました"), polite, kJapaneseVerb);
    std::optional<std::string> text;
    AltWordInfo out;
    InflectChoice(text, out, Sjis("食べました"), polite, cache, &choice);
    EXPECT_EQ(*text, Sjis("取りました"));
    InflectChoice(text, out, Sjis("書いた"), past, cache, &choice);
    EXPECT_EQ(*text, Sjis("取った"));
    // A word never analysed follows the first analysis.
    InflectChoice(text, out, Sjis("走る"), WordInfo("VCr", 3), cache, &choice);
    // 走る is in dictionary form, so an analysis of its own would not lead to a past form; 取った shows
    // that the analysis of 書いた was used.
    EXPECT_EQ(*text, Sjis("取った"));
}

// ではない and じゃない differ only in the contraction, so the spelling found while analysing the word has
// to reach the inflection along with the form. です covers a copula without negation.
TEST(InflectChoice, NegatedCopulaKeepsTheWordsContraction) {
    ChoiceDictionary dictionary;
    const TranslationChoice choice = dictionary.Add("be", "VT01", "本dear", "VCr");
    for (const auto& [word, expected] :
         {std::pair{"ではない", "本ではない"}, std::pair{"じゃない", "本じゃない"},
          std::pair{"です", "本です"}}) {
        const Inflected result = Inflect(word, WordInfo("VCr", 4), kJapaneseVerb, &choice);
        EXPECT_EQ(*result.text, Sjis(expected)) << word;
    }
}

}  // namespace
}  // namespace pennaro
