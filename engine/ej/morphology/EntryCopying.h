#pragma once
// Copying dictionary records into the in-memory dictionaries where derived
// and guessed entries are built.
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// The first entry a lookup of the word finds whose headword equals the word
// byte for byte, otherwise a new entry with that headword.
Entry_EX FindOrAddEntry(const Dictionary_EX& dictionary, const std::string& word);

// A new fine part of speech of the target entry with the source's POS, marks
// A0, A1, B0 and B1, variant code, sentence-position marks (not the
// begin-and-end one), weight, feature strings and, when it has any, domain
// counts.
FinePOS_EX CopyFinePOSInto(const Entry_EX& target, const FinePOS_EX& source);

// A new paraphrase of the target fine POS with the source's translation,
// Japanese category, note, style code, mark, domains, semantic slots, serial
// and weight, and the value learned for the source when both dictionaries
// keep learned values.
Paraphrase_EX CopyParaphraseInto(const FinePOS_EX& target, const Paraphrase_EX& source);

}  // namespace pennaro
