#pragma once
// Small dictionaries and the shipped tables for the morphology tests.
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/MorphologyTableFile.h"

namespace pennaro::testing {

// The tables the build compiled into its data folder.
const MorphologyTableSet& ShippedTables();

inline const std::string kCountNoun = "SSSC1101110M0__";
inline const std::string kNounString1 = "000000000000000";
inline const std::string kNounString2(24, '_');

struct Sense {
    std::string category;  // category name
    std::string features0, features1, features2;
    std::string target;
    int weight = 0;
    int targetPOS = 0;
};

inline Sense CountNoun(std::string target, int weight = 0) {
    return {"N", kCountNoun, kNounString1, kNounString2, std::move(target), weight, 134};
}
inline Sense Verb(std::string category, std::string target, int weight = 0) {
    return {std::move(category), "P1I0__0000", "", "", std::move(target), weight, 194};
}
inline Sense Adjective(std::string target, int weight = 0) {
    return {"ADJ", "01010", "", "", std::move(target), weight, 136};
}

// Adds an entry with one fine POS (and one paraphrase) per sense.
Entry_EX AddEntry(const Dictionary_EX& dictionary, const std::string& headword,
                  const std::vector<Sense>& senses);

// Headwords of every entry an iterator hands out.
std::vector<std::string> Headwords(ForwardIterator<Entry_EX> entries);
std::vector<Entry_EX> Entries(ForwardIterator<Entry_EX> entries);

// Every entry of an in-memory dictionary.
std::size_t EntryCount(const Dictionary_EX& dictionary);
std::size_t FinePOSCount(const Entry_EX& entry);

int CategoryCode(const char* name);

}  // namespace pennaro::testing
