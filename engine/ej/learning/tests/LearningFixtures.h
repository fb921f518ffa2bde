#pragma once
// Small in-memory dictionaries and documents for the learning tests and the
// fuzz target.
#include <cstdint>
#include <string>

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro::test {

// Adds a fine part of speech (category code, three feature strings) with one
// paraphrase of the serial to the entry of that headword (made when
// missing); answers the paraphrase.
Paraphrase_EX AddLearnable(const Dictionary_EX& dictionary, const std::string& headword,
                           int category, const std::string& feature0,
                           const std::string& feature1, const std::string& feature2,
                           std::int32_t serial);

// "bank": N with first feature "Xa" and serial 7, and ADJ with "Yb" and
// serial 8; "river": N with "Zc" and serial 9.
Dictionary_EX MakeLearningFixtureDictionary();

// Reads a document into a map (later keys replace earlier ones).
LearnedValues ReadLearningDocument(const std::u16string& text,
                                   const Dictionary_EX& dictionary = Dictionary_EX());

}  // namespace pennaro::test
