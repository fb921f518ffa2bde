#pragma once
// Conversion codes: each grammar rule lists steps that rebuild the child
// list of its node (or of inserted nodes below it) from English into
// Japanese order. The core applies them bottom-up in two passes after
// ShapeTree and FillGaps (TreeShaping.h).
#include <cstdint>
#include <string>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

enum class ConversionResult {
    kApplied,
    kUnknownCode,     // not in the grammar's code table: nothing changes
    kNotEnoughTerms,  // fewer children than terms: nothing changes
    kTooManyTerms,    // children left over that the code does not allow: nothing changes
};

// Visits the tree bottom-up and runs the pass's steps (0: those before the
// rule's pass separator, 1: those after it) of every node built by a rule.
// Returns true.
bool ApplyConversionCodes(ParseTreeNode* root, const SentenceAnalysis& analysis, int pass,
                          const GrammarTables& grammar);

// Applies one code to one node. A source code gives the node the braced
// source text of the tokens it spans and frees its children.
ConversionResult ApplyConversionCode(ParseTreeNode* node, std::uint16_t code, const SentenceAnalysis& analysis,
                                     const GrammarTables& grammar);

// The text of a term-count mismatch ("Data lacks enough terms for conv code
// %d", "Too many data terms for conv code %d"); empty for other results.
std::string ConversionDiagnostic(ConversionResult result, std::uint16_t code);

}  // namespace pennaro
