#pragma once
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::shaping {

// The rule information of the rule that built the node, or null for leaves
// and nodes without a rule (0 and 0xFFFF) or with one the grammar lacks.
inline const GrammarRuleInfo* RuleInfoOf(const ParseTreeNode* node, const GrammarTables& grammar) {
    const std::uint16_t rule = node->ruleId;
    if (rule == 0 || rule == ParseTreeNode::kNoRule || rule >= grammar.Data().ruleInfo.size()) return nullptr;
    return &grammar.Data().ruleInfo[rule];
}

}  // namespace pennaro::shaping
