#pragma once
// Parse trees written as text for the interpreter tests:
//   Label['][/Form][=Text][%Slot0|Slot1|Slot2][~atom+atom][$entry[>leader]][ [children] ]
// ' primed, /form the Japanese part of speech, =text the Japanese text
// (UTF-8), %slots the word slots, ~atoms the codes of the first head record,
// $entry a sense whose entry has that headword (>leader: its group leader's
// entry). Siblings are separated by spaces; "-" as label is label 15000.
// Example: S[NP=hon/N VP[VT01$read]]
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::transfer_test_tree {

// Code page 932 form of a UTF-8 text, and back.
std::string Cp932(std::string_view utf8);
std::string Utf8(std::string_view cp932);

// Builds the nodes (the first and its following siblings); throws
// std::invalid_argument on bad notation.
ParseTreeNode* ParseTree(std::string_view notation);
// Writes the nodes back: label, ', /form, =text, %slots (when any is set),
// *marks (the mark bits in hex, when set), children. Throws std::logic_error
// when a back link is broken.
std::string TreeText(const ParseTreeNode* node);

// Owns a tree for a test.
struct TreeDeleter {
    void operator()(ParseTreeNode* node) const { ParseTreeNode::ReleaseTree(node); }
};
using TreePtr = std::unique_ptr<ParseTreeNode, TreeDeleter>;

}  // namespace pennaro::transfer_test_tree
