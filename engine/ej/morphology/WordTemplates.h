#pragma once
// Word templates: named patterns of the grammar of one kind of word, written
// into fine parts of speech of entries that no dictionary holds as they are:
// sentence analysis's entries for numbers and other special tokens, guessed
// entries for unknown words, and the grammar of user-dictionary entries by
// their kind. Also the part-of-speech guess of the dictionary service.
#include <optional>
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// The first template with the label (compared exactly), or null.
const WordTemplate* FindWordTemplate(const MorphologyTables& tables, const std::string& label);

// The same with the template's parts copied out; every output may be null.
// The weight is given as stored (twice the fine-POS weight). False, with
// nothing written, for an unknown label.
bool FindWordTemplate(const MorphologyTables& tables, const std::string& label, int* pos,
                      FeatureStrings* features, int* targetPOS, int* weight);

// Writes the template into a fine part of speech and one of its paraphrases:
// category, mark A0, half the stored weight, the feature strings (a first
// string "#" replaced by the word), the translation followed by the suffix,
// the Japanese category, and for nouns the semantic slots of a noun (of a
// proper noun when the word begins with a capital).
void ApplyWordTemplate(const FinePOS_EX& fp, const Paraphrase_EX& pp, const std::string& word,
                       const std::string& translation, const WordTemplate& wordTemplate);

// Does nothing for an unknown label.
void ApplyWordTemplateByLabel(const MorphologyTables& tables, const FinePOS_EX& fp,
                              const Paraphrase_EX& pp, const std::string& word,
                              const std::string& translation, const std::string& label);

// The translation of guessed entries: the English word stands for itself.
inline constexpr const char kUseSurfaceForm[] = "zxqUSE_SURFACE_FORM";

// Makes the guessed entries of an unknown word in the (in-memory)
// dictionary: names from the affix rules' entry templates; else, unless
// skipped, one entry per template of the word's ending (lower-cased word);
// and a proper noun for a word beginning with a capital. Each new paraphrase
// is appended to `guesses`.
void AddGuessedEntries(const MorphologyTables& tables, std::vector<Paraphrase_EX>& guesses,
                       const std::string& word, bool skipEndingGuesses, const Dictionary_EX& dictionary);

// The dictionary service's guess: a mask (1 adjective, 2 adverb, 4 noun, 8
// verb; 0 no guess) and the base form when it differs from the word.
struct POSGuess {
    int mask = 0;
    std::optional<std::string> baseForm;
};
POSGuess GuessPOS(const MorphologyTables& tables, const std::string& word);

}  // namespace pennaro
