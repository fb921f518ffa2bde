#pragma once
// What a derivation template does to the parts of a stem's entry: the
// feature-string tests and rewrites, the weight rule, the translation and
// note patterns and the semantic atoms.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/lexicon/LexiconValues.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// Whether feature string k matches the template's required pattern k:
// position by position "*" matches anything and any other character must be
// equal, up to the end of either; pattern characters left over must be "*"
// or "_"; an empty pattern matches anything.
bool TemplateMatchFeatures(const DerivationTemplate& t, std::string_view string, int k);

// Output string k: empty for the pattern "NO"; otherwise the string ("#"
// counting as empty) padded with "?" to the pattern's length, each pattern
// character other than "$", "*" and "." put in its place (at most 100).
std::string TemplateOutputFeatures(const DerivationTemplate& t, std::string_view string, int k);

// The weight rule. An added value is taken as a signed 16-bit number, added
// in 32 bits and the sum clamped to the 16-bit range, so a lowering never
// turns a low weight into a high one.
std::int16_t TemplateAdjustWeight(const DerivationTemplate& t, int weight);

// The target pattern applied to a translation: a leading "+" puts the rest
// before the translation, a leading "-" after it, a leading "@" stands for
// it; "<{WORD}>" and "<{STEM}>" give the affixed word and the stem in
// braces; other characters are copied.
std::string TemplateExpandTarget(const DerivationTemplate& t, std::string_view translation,
                                 std::string_view word, std::string_view stem);

// The note pattern: "@" stands for the note; empty when the pattern is.
std::string TemplateExpandNote(const DerivationTemplate& t, std::string_view note);

inline int TemplateTargetPOS(const DerivationTemplate& t, int defaultPOS) {
    return t.targetPOS != 0 ? t.targetPOS : defaultPOS;
}

// The semantic slots of a derived paraphrase: the stem's when the template
// names no atoms in blocks 0 and 1; otherwise slot 0 holds the atoms of
// block 0 (flags 3) or, when block 0 is empty, of blocks 1 and 2 (flags 5),
// ten at most and no names, and slots 1 and 2 are empty.
SemanticSlots TemplateDerivedSlots(const DerivationTemplate& t, const SemanticSlots& stem);

// The slots of an entry made from a template alone: the given ones when
// block 0 is empty; otherwise slot 0 keeps the given slot 0's flags and
// names and takes block 0's atoms, and slots 1 and 2 are empty.
SemanticSlots TemplateSemanticSlots(const DerivationTemplate& t, const SemanticSlots& given);

}  // namespace pennaro
