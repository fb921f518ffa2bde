#pragma once
// The transfer rule interpreter: runs a rule table in order over the parse
// tree of one sentence, rewriting it in place into the shape and wording
// from which the Japanese output is written.
//
// A rule is tried only when the options meet its flags and masks and every
// key it names was produced by some node string of the tree. Its first
// element is tested at each node in turn (pre-order, or post-order for
// bottom-up rules); where the whole pattern matches, the actions of the
// bound elements are carried out and the scan goes on from that node.
#include <cstdint>

#include "engine/ej/transfer/TransferOptions.h"
#include "engine/ej/transfer/TransferTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

class SemanticCodeRelations;

// Labels the interpreter names.
inline constexpr std::int32_t kLabel5Skip = 1;    // "5SKIP"
inline constexpr std::int32_t kLabelCloseQ = 13;  // "CLOSEQ"
inline constexpr std::int32_t kLabelGone = 21;    // "GONE"
inline constexpr std::int32_t kLabelOpenQ = 28;   // "OPENQ"

// The nodes one run may insert. A rule that inserts a node its own scan
// matches again would otherwise grow the tree without end; past the limit an
// element's insertion and the actions after it are left out.
inline constexpr std::uint32_t kMaxTransferInsertions = 16384;

// Runs rules 0 to ruleCount - 1 (at most the table's rule count) over the
// tree that starts at root (the root, its subtree and its following
// siblings). From rule unconditionalCount on the rules run only when some node
// has a label whose name contains "NUMBER". With `fragment` set, rules of
// more than one element are skipped. root is updated when a node is inserted
// before it. Semantic codes hold through the given is-a relations (none: only
// where listed). Returns the index at which the rule loop stopped.
std::uint32_t RunRuleTable(ParseTreeNode*& root, bool fragment, const TransferTables& tables,
                           std::uint32_t ruleCount, std::uint32_t unconditionalCount,
                           const TransferOptionBlock& options,
                           const SemanticCodeRelations* relations = nullptr);

// The transfer pass over a sentence's tree with a whole table: every rule,
// the number rules only in sentences with a number label.
inline std::uint32_t ApplyTransferRules(ParseTreeNode*& root, const TransferTables& tables,
                                        const TransferOptionBlock& options, bool fragment,
                                        const SemanticCodeRelations* relations = nullptr) {
    return RunRuleTable(root, fragment, tables, tables.RuleCount(), tables.UnconditionalCount(),
                        options, relations);
}

}  // namespace pennaro
