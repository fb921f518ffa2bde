#pragma once
// Putting another translation of an English word into the form that the
// sentence's word has: 描く chosen for 書いた gives 描いた, 取る chosen for
// 食べました gives 取りました.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/alternates/TranslationChoice.h"
#include "engine/ej/japanese/TargetWordAnalysis.h"

namespace pennaro {

// The analyses of the target words a client asked about, with the width mode
// the chosen texts are given in (0 as they stand, 1 half-width, 2 full-width
// Latin letters and digits). Each analysis keeps what its word's analysis
// found, so inflections following different words never mix.
struct TargetWordAnalysisCache {
    std::vector<TargetWordAnalysis> analyses;
    int widthMode = 0;

    // Analyses `word` (see AnalyseTargetWord) and appends the record; returns
    // the form index and gives the dictionary form in `base`.
    std::int16_t Add(std::string& base, std::string_view word, const AltWordInfo& info,
                     int posClass);
};

// Gives the chosen translation in the form of the analysed `word` (found in
// the cache by word, target POS and dictionary word length, else the cache's
// first analysis), in the cache's width mode, and its description:
//  - without a choice (null, or a handle unset): no text; the info keeps only
//    the low byte of its target POS, dictionary id 30001, length 0xFFFF;
//  - a choice of a conjugating class, when the word was analysed: its target
//    text conjugated into the word's form, followed by the word's trailing
//    text; the info's target POS is the choice's code with the form's
//    features;
//  - otherwise the choice as listed.
// The info's dictionary word length is that of the choice's target text, its
// source POS the code of the choice's category, and its dictionary id that of
// the choice's dictionary (the given id for the per-sentence dictionary 30002,
// 30001 for 30003).
void InflectChoice(std::optional<std::string>& text, AltWordInfo& outInfo, std::string_view word,
                   const AltWordInfo& info, const TargetWordAnalysisCache& cache,
                   const TranslationChoice* choice);

}  // namespace pennaro
