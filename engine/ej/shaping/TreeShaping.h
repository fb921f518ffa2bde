#pragma once
// Brings a parse tree into the shape that the conversion codes and the
// transfer rules expect, driven by the grammar's per-rule elements and
// output templates. The core runs RemovePseudoNodes, ShapeTree and FillGaps
// in that order, then ApplyConversionCodes (ConversionCodes.h).
//
// Every node created here is blank (no texts, no sense, no rule number) and
// carries the inserted label flag (ParseTreeNode::kTransferMark).
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

// Replaces every node below the root whose label is a pseudo category (the
// fallback chain's links) by its children; one without children goes.
void RemovePseudoNodes(ParseTreeNode* root);

// Bottom-up over every node built by a rule: marker nodes for the rule's
// empty elements, then the output template's new nodes (with "GONE" standing
// in for children the node lacks). Then every node whose label name begins
// with '@' is dissolved, and inserted nominal nodes take their head
// semantics from their first nominal child that has them. Returns true.
bool ShapeTree(ParseTreeNode* root, const GrammarTables& grammar);

// Fills the marked gaps: "<t4>" with an inserted S1 that follows the gap's
// ancestor, "<e>" with the phrase that opens a relative or question clause,
// "<t2>" with a primed comparative clause and "<t3>" with an auxiliary. A
// "<t2>" or "<t3>" gap without filler is recorded as the core's diagnostic
// and stays as an empty node. Returns true.
bool FillGaps(ParseTreeNode* root, const GrammarTables& grammar);

}  // namespace pennaro
