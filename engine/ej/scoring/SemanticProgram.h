#pragma once
// The semantic part of a grammar rule's program: it sets the mother's four
// head records from its daughters' (so that a phrase carries its head word's
// meaning) and sums the selection and distance scores of the daughters'
// heads. Lexical nodes take their heads from the chosen sense.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/ej/features/FeatureTable.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

inline constexpr int kSemanticHeadCount = 4;
using HeadSet = std::array<HeadRecord, kSemanticHeadCount>;

// What the semantic instructions read of a daughter.
struct SemanticDaughter {
    const HeadSet* heads = nullptr;  // null: no such daughter (all heads empty)
    uint16_t firstAtom = 0;          // the value of the first feature group when it is an atom
    std::string atomName;            // the name of the daughter's first atom group, if any
};

// Reads the atom values of a daughter's feature vector (null: no features).
void ReadDaughterAtoms(const FeatureTable& table, const uint16_t* features, SemanticDaughter& daughter);

struct SemanticSums {
    float selection = 0;  // the "selres" term
    float distance = 0;   // the "dist" term
};

// Runs the semantic instructions of a rule's program (the words from the
// first one with a sub-operation of 4 or more) over the daughters into the
// mother's heads, which start empty.
SemanticSums RunSemanticProgram(const GrammarTables& tables, std::span<const uint16_t> program,
                                const SemanticDaughter& left, const SemanticDaughter& right,
                                HeadSet& mother);

// The heads of a lexical node: the sense's semantic slots, in order. A noun's
// own slot takes as its first name the last word of the translation (or of
// the headword) so that names can match words.
void SetLexicalHeads(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, HeadSet& heads);

}  // namespace pennaro
