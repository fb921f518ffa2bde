#pragma once
// Parse trees for tests written as text, in either of two spellings, and
// printed back the same way. Texts are written in UTF-8 and kept as code
// page 932.
//
// Bracketed: siblings separated by spaces, each
//   Label['][+][#rule][/Form][=text][%slot0|slot1|slot2][~atom+atom][$entry[>leader]][ [children] ]
// ' primed, + the transfer mark, #n the rule's score row, /Form the Japanese
// part of speech, =text the Japanese text, %slots the word slots, ~atoms
// codes of the first head record, $entry a sense whose entry has that
// headword (>leader: its group leader's entry). "-" as label is the first
// unlisted category. Example: S[NP=hon/N VP[VT01$read]]
//
// Parenthesized: one root,
//   (LABEL[']  attributes...  children...)
// LABEL a label name ("_" for label 0, "#n" for a label number), "text" the
// Japanese text, :Form the form, w=... the first word slot, @word a sense of
// a new entry with that headword ("_" for a space) and one paraphrase, %atom
// a code of the first head record, {...} the note (second text).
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

// Builds trees whose senses live in its own in-memory dictionary.
class TreeNotation {
public:
    TreeNotation();
    ~TreeNotation();
    // The nodes (a root and, bracketed, its following siblings); throws
    // std::invalid_argument on text it cannot read.
    TreePtr Build(std::string_view text);

    struct Senses;  // the dictionary and the senses made so far

private:
    std::unique_ptr<Senses> senses_;
};

// Build over one dictionary shared by the process; the caller releases.
ParseTreeNode* ParseTree(std::string_view text);

// What the bracketed printer writes beside label, prime, text and children.
struct TreeFields {
    bool transferMark = false;  // +
    bool form = false;          // /Form
    bool slots = false;         // %slots, when any is set
    bool marks = false;         // *marks: the mark bits in hex, when set
};
// The nodes (and their following siblings) bracketed. Throws
// std::logic_error when a back link is broken.
std::string BracketedTree(const ParseTreeNode* node, TreeFields fields);
// The nodes parenthesized: label, prime, "text" and :Form.
std::string PrintTree(const ParseTreeNode* root);

// Every link answers its back link: a first child points back at its
// parent, a next sibling at its predecessor, through the nodes, their
// subtrees and their following siblings.
bool LinksAgree(const ParseTreeNode* node);

// UTF-8 form of a code page 932 text (the text itself when it has none).
std::string Utf8(std::string_view cp932);

}  // namespace pennaro::test
