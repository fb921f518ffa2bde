#pragma once
// A small core for tests: a fixture grammar that reads 'I read the book.'
// and 'John read the book.', a dictionary of their words (number 1), and
// the shipped morphology. What the grammar cannot read goes through the
// fallback, which glosses the words in English order.
#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {

inline std::string Sjis(const std::u16string& text) { return ConvertWideToCp932String(text.c_str()); }

inline const char* const kFixtureGrammar =
    "special root S\n"
    "special capseq CAPSEQ\n"
    "special glom GLOM\n"
    "special glomtop GLOMTOP\n"
    "special rawwords RAWWORDS\n"
    "function ART PRD\n"
    "rule NP -> N\n"
    "rule NP' -> NP\n"
    "rule NP' -> ART NP\n"
    "convert 1 terms=2 items=2,1\n"
    "rule VP -> VT01 NP' | conv 1\n"
    "rule S0 -> NP' VP\n"
    "rule S1 -> S0 PRD\n"
    "rule S -> S1 CRPERIOD\n"
    "rule S -> S1\n";

// Adds a word of one category and one translation; answers its fine part of
// speech.
inline FinePOS_EX AddFixtureWord(const Dictionary_EX& dictionary, const std::string& headword,
                                 const char* category, const std::string& target) {
    const FinePOS_EX finePOS = dictionary.AddEntry(headword).AddFinePOS();
    finePOS.SetPOS(CategoryCodeOfName(category));
    finePOS.AddParaphrase().SetTargetText(target);
    return finePOS;
}

inline CoreData MakeFixtureCore() {
    CoreData data;
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(1);
    AddFixtureWord(dictionary, "I", "N", Sjis(u"私ha"));
    AddFixtureWord(dictionary, "John", "N", Sjis(u"ジョンha"));
    AddFixtureWord(dictionary, "read", "VT01", Sjis(u"読mu"));
    AddFixtureWord(dictionary, "the", "ART", "sono");
    AddFixtureWord(dictionary, "book", "N", Sjis(u"本wo"));
    AddFixtureWord(dictionary, ".", "PRD", Sjis(u"。"));
    AddFixtureWord(dictionary, "zxjCR", "CRPERIOD", "");
    data.dictionaries.push_back(dictionary);
    data.morphology = ShippedTables();
    data.grammar = CompileGrammar({{"fixture", kFixtureGrammar}}, data.morphology.features);
    return data;
}

}  // namespace pennaro::testing
