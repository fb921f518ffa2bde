// The line translator over a fixture grammar and dictionary with the shipped
// morphology: what comes out for a sentence the grammar reads, one it
// cannot, one it refuses, and where the alignment points.
#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

std::string Sjis(const std::u16string& text) { return ConvertWideToCp932String(text.c_str()); }

const char* const kGrammar =
    "special root S\n"
    "special capseq CAPSEQ\n"
    "special glom GLOM\n"
    "special glomtop GLOMTOP\n"
    "special rawwords RAWWORDS\n"
    "function ART PRD\n"
    "rule NP -> N\n"
    "rule NP' -> NP\n"
    "rule NP' -> ART NP\n"
    "rule VP -> VT01 NP'\n"
    "rule S0 -> NP' VP\n"
    "rule S1 -> S0 PRD\n"
    "rule S -> S1 CRPERIOD\n";

class LineTranslatorTest : public ::testing::Test {
protected:
    LineTranslatorTest() {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        dictionary.SetDictionaryId(1);
        Word(dictionary, "I", "N", Sjis(u"私"));
        Word(dictionary, "read", "VT01", Sjis(u"読m"));
        Word(dictionary, "a", "ART", "");
        Word(dictionary, "book", "N", Sjis(u"本"));
        Word(dictionary, "cat", "N", Sjis(u"猫"));
        Word(dictionary, ".", "PRD", "");
        Word(dictionary, "zxjCR", "CRPERIOD", "");
        data_.dictionaries.push_back(dictionary);
        data_.morphology = testing::ShippedTables();
        data_.grammar = CompileGrammar({{"fixture", kGrammar}}, data_.morphology.features);
        const std::uint16_t numbers[] = {1};
        defaults_ = MakeDefaultTranslation(numbers);
    }

    static void Word(const Dictionary_EX& dictionary, const std::string& headword,
                     const char* category, const std::string& target) {
        const FinePOS_EX finePOS = dictionary.AddEntry(headword).AddFinePOS();
        finePOS.SetPOS(CategoryCodeOfName(category));
        finePOS.AddParaphrase().SetTargetText(target);
    }

    SentenceTranslation TranslateOne(const std::u16string& line) {
        LineTranslator translator(data_, defaults_);
        const auto sentences = translator.TranslateLine(line);
        EXPECT_EQ(sentences.size(), 1u);
        return sentences.empty() ? SentenceTranslation{} : sentences[0];
    }

    CoreData data_;
    DefaultTranslation defaults_;
};

TEST_F(LineTranslatorTest, RefusedSentencesComeBackAsTheyWere) {
    const std::u16string line = u"The " + std::u16string(81, u'x') + u" is here.";
    const SentenceTranslation result = TranslateOne(line);
    EXPECT_EQ(result.outcome, SentenceTranslation::Outcome::Refused);
    EXPECT_EQ(result.refusal, Refusal::OverlongToken);
    EXPECT_EQ(result.text, line);
}

}  // namespace
}  // namespace pennaro
