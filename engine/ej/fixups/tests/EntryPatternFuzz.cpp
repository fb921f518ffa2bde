// Arbitrary notes (imported user dictionaries carry them) through the parser
// and onto a small tree: parsed groups stay within their limits, and the
// tree keeps its links and frees every node it made.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/fixups/EntryPattern.h"
#include "engine/ej/fixups/EntryPatterns.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "engine/ej/tree/testing/TreeNotation.h"

namespace {

// A trap ends the process, so the fuzzer records the input as a crash. Unlike assert, it also
// works in builds that define NDEBUG.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The caller holds the node until AppendChild hangs it in a tree; ReleaseTree on the root then
// frees it with the rest.
pennaro::ParseTreeNode* Node(const char* label) {
    auto* node = new pennaro::ParseTreeNode;
    node->label = pennaro::CategoryCodeOfName(label);
    return node;
}

void CheckLinks(const pennaro::ParseTreeNode* node) { Check(pennaro::test::LinksAgree(node)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    std::string_view note(reinterpret_cast<const char*>(data), size);

    // A refused note gives an empty result, which is a fine outcome here, so the limits are
    // checked for accepted notes alone.
    if (auto pattern = ParseEntryPattern(note)) {
        Check(pattern->Count() <= kMaxEntryPatternGroups);
        for (const EntryPatternElement& e : pattern->groups) {
            Check(e.name.size() <= kMaxEntryPatternName);
            Check(e.plainText.size() <= kMaxEntryPatternPlainText);
            Check(e.japaneseText.size() <= kMaxEntryPatternJapaneseText);
            Check(e.braced.size() <= kMaxEntryPatternBracedText);
        }
    }

    // Taken before the first node is made, so the last check compares with what was alive already
    // and not with zero.
    long live = ParseTreeNode::LiveCount();
    ParseTreeNode* root = Node("S");
    ParseTreeNode* np = Node("NP");
    np->AppendChild(Node("N"));
    np->AppendChild(Node("Acc"));
    root->AppendChild(np);
    root->AppendChild(Node("GONE"));
    ParseTreeNode* vp = Node("VP");
    vp->AppendChild(Node("ADV"));
    ParseTreeNode* verb = Node("VT01");
    // The raw input becomes the verb's note. To its left stand an adverb, a GONE leaf and a noun
    // phrase that a pattern can bind.
    verb->secondText.assign(note);
    vp->AppendChild(verb);
    root->AppendChild(vp);
    ApplyEntryPatterns(root);
    CheckLinks(root);
    ParseTreeNode::ReleaseTree(root);
    Check(ParseTreeNode::LiveCount() == live);
    return 0;
}
