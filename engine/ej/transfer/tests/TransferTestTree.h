#pragma once
// Trees for the interpreter tests in the bracketed tree notation, e.g.
// S[NP=hon/N VP[VT01$read]], written back with what the interpreter sets
// besides label and text: form, word slots and mark bits.
#include <string>
#include <string_view>

#include "engine/ej/tree/testing/TreeNotation.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::transfer_test_tree {

using test::ParseTree;
using test::TreePtr;
using test::Utf8;

inline std::string Cp932(std::string_view utf8) { return test::Sjis(utf8); }

// Throws std::logic_error when a back link is broken.
inline std::string TreeText(const ParseTreeNode* node) {
    return test::BracketedTree(node, {.form = true, .slots = true, .marks = true});
}

}  // namespace pennaro::transfer_test_tree
