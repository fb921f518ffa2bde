/*
 * Walks the tree in pre-order and, for a decimal number with a scale word next to it on the right,
 * rewrites the number's Japanese text to hold the scale, then empties the scale word's own text so
 * that the value is not said twice.
 */
#include "engine/ej/fixups/NumberExpressions.h"

#include "engine/ej/fixups/NumberText.h"
#include "engine/ej/fixups/TreeWalk.h"

namespace pennaro {

namespace {

constexpr int kDecimalNumberLabel = 15;  // "DECINUMBER"
// A longer headword is no plain number.
constexpr std::size_t kMaxNumberHeadword = 20;

NumberScale ScaleOf(const ParseTreeNode* node) {
    if (!node->sense) return NumberScale::kNone;
    return NumberScaleOfLabelName(tree_walk::LabelName(node->label));
}

}  // namespace

void ConvertNumberExpressions(ParseTreeNode* root) {
    for (ParseTreeNode* number = root; number != nullptr; number = tree_walk::NextInPreOrder(number)) {
        if (number->label != kDecimalNumberLabel) continue;
        auto headword = tree_walk::SenseHeadword(number);
        if (!headword || headword->find_first_of("-/") != std::string::npos) continue;
        ParseTreeNode* scaleNode = tree_walk::FindRightWithoutGap(
            number, [](const ParseTreeNode* node) { return ScaleOf(node) != NumberScale::kNone; });
        if (scaleNode == nullptr || headword->size() > kMaxNumberHeadword) continue;
        NumberScale scale = ScaleOf(scaleNode);
        ApplyNumberScale(number->japanese, *headword, scale);
        // ApplyNumberScale adds no scale character for trillion, so that scale word must keep its
        // own text.
        if (scale != NumberScale::kTrillion) scaleNode->japanese.clear();
    }
}

}  // namespace pennaro
