#pragma once
// Nine hand-written edits of the Japanese-ordered tree, made after the entry
// patterns and before the transfer rules, that put in place what the rules
// expect to find: the object particle "-wo" after a bare noun before a verb,
// tense nodes at the end of clauses and of the first of two conjoined verb
// phrases, the existence verb chosen by animacy ("i-" or "ar-"), the
// dropped "for", negation nodes, the "only" copula, and the particles "ga"
// and "ha". Japanese texts set here are romaji.
#include <cstdint>
#include <functional>

#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

class GrammarTables;

// Whether a semantic code holds for a record that lists `listed`: the same
// code, or one it is related to by is-a links.
using SemanticCodeHolds = std::function<bool(std::uint16_t listed, std::uint16_t code)>;

// Runs the nine steps in order; true when one of them inserted, removed or
// retexted a node (the existence-verb step counts every "BE" it reaches).
// The flag belongs to the call, so parallel sentences never share it.
bool ApplyTreeFixups(ParseTreeNode* root, const SemanticCodeHolds& codeHolds);
// The same with the semantic relations of the loaded grammar tables.
bool ApplyTreeFixups(ParseTreeNode* root, const GrammarTables& tables);

// An auxiliary, or a label whose name begins with "VI" or "VT" and two digits.
bool IsVerbLike(const ParseTreeNode* node);
// Some node of the child list or of their subtrees is a negative; clauses and
// verb phrases are not entered.
bool ContainsNegative(const ParseTreeNode* first);
// Some node of the child list or of their subtrees is "ADVONLY"; clauses are
// not entered.
bool ContainsAdvOnly(const ParseTreeNode* first);

}  // namespace pennaro
