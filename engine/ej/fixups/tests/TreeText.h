#pragma once
// Trees for tests written as bracketed text, and printed back the same way.
//   (LABEL[']  attributes...  children...)
// LABEL is a label name ("_" for label 0, "#n" for a label number), "'"
// marks it primed. Attributes: "text" the Japanese text (UTF-8, stored as
// code page 932), :Form the form name, w=... the first word slot, @word a
// dictionary sense whose entry has that headword ("_" for a space), %atom a
// semantic code of the first head record, {...} the note (second text).
// The printer writes label, prime, "text" and :Form only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::test {

struct TreeRelease {
    void operator()(ParseTreeNode* node) const { ParseTreeNode::ReleaseTree(node); }
};
using TreePtr = std::unique_ptr<ParseTreeNode, TreeRelease>;

class TreeText {
public:
    TreeText();
    // Throws std::invalid_argument on text it cannot read.
    TreePtr Build(std::string_view text);

private:
    Dictionary_EX dictionary_;
};

std::string PrintTree(const ParseTreeNode* root);

}  // namespace pennaro::test
