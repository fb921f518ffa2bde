#pragma once
// Reads the text sources of the morphology tables (UTF-8; texts become code
// page 932). Lines whose first non-blank character is "#" are comments;
// words are separated by blanks. Sections:
//
//   template NAME            a derivation template, up to "end":
//     make-entry             only for the unknown-word entry builder
//     stem POS               category name the stem's fine POS must have
//     derived POS            category name of the derived fine POS ("'" at
//                            the end: marked)
//     require S0 S1 S2       patterns the stem's feature strings must match
//     output S0 S1 S2        patterns of the derived strings ("NO": empty)
//                            ("-" stands for an empty pattern in both)
//     semantics0 ATOM...     semantic atoms of block 0 (also semantics1, 2)
//     note TEXT              "@" stands for the stem's note
//     target TEXT            "+X" X before, "-X" X after the stem's
//                            translation, "@" the translation, "<{WORD}>" and
//                            "<{STEM}>" the affixed word and the stem
//     target-pos N           Japanese category of derived translations
//     weight keep|add N|set N
//   end
//
//   rules prefix|suffix|first-word
//     group TEMPLATE         starts a group of rules naming the template
//       AFFIX [REPLACEMENT]  one rule; no replacement: the affix is removed
//   end
//
//   word-templates           one template a line, up to "end":
//     LABEL | CATEGORY | S0 | S1 | S2 | JAPANESE-CATEGORY | "SUFFIX" | WEIGHT
//   guess-endings            ENDING REPLACEMENT MASK check|-
//   guess-suffixes           SUFFIX MASK
//   spelling-infixes         PATTERN REPLACEMENT MINIMUM-REST stop|-
//   spelling-suffixes        PATTERN REPLACEMENT MINIMUM-STEM
//   punctuation-tokens       TOKEN PUNCTUATION ("\q": a double quote)
//   (each up to "end"; "-" stands for an empty text)
//
// Faults are reported as MorphologyTableError with the source name and line.
#include <string>
#include <string_view>

#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// Adds what the source defines to the tables (several sources may be read
// into one object, in order). Call Resolve when every source is read.
void ReadMorphologySource(MorphologyTables& tables, std::string_view text,
                          const std::string& sourceName);

}  // namespace pennaro
