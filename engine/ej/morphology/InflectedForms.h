#pragma once
// Inflected forms of an English word for the dictionary service: the
// headwords of the other members of the word's CF groups, each member's first
// feature string telling which form it is ('P' at place 0 plural, 'S' at 0
// third person, '2' at 1 past, 'G' at 2 present participle, 'D' at 3 past
// participle), or the rule-made regular form when the dictionaries give none.
// Kinds as in RegularInflection.h.
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

std::string MakeInflection(const std::string& word, int kind, const Dictionary_EX& dictionary);

// The form the dictionaries give, or an empty string.
std::string FindDictionaryInflection(const std::string& word, int kind, const Dictionary_EX& dictionary);

// The form one CF group offers: the only member that carries the kind's
// letter, or the longest of several when it is longer than the word; empty
// otherwise. `carriers` receives the number of members that carry it.
std::string FormFromCFGroup(const FinePOS_EX& leader, int kind, const std::string& word,
                            int* carriers = nullptr);

}  // namespace pennaro
