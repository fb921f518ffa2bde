#pragma once
// Joins a decimal number and the scale word after it ("thousand",
// "million", "billion", "trillion") into one Japanese number with the scale
// characters 兆, 億, 万 and 千. Runs after the transfer rules.
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

void ConvertNumberExpressions(ParseTreeNode* root);

}  // namespace pennaro
