#include <gtest/gtest.h>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/entry/CoreEntry.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {
namespace {

ParseTreeNode* Node(const char* category, const char* japanese = "") {
    auto* node = new ParseTreeNode;
    node->label = CategoryCodeOfName(category);
    node->japanese = japanese;
    return node;
}

// GLOMTOP over GLOM (word) and GLOM (word, GLOM (word)).
ParseTreeNode* FallbackChain() {
    ParseTreeNode* top = Node("GLOMTOP");
    ParseTreeNode* first = Node("GLOM");
    ParseTreeNode* second = Node("GLOM");
    ParseTreeNode* inner = Node("GLOM");
    top->AppendChild(first);
    top->AppendChild(second);
    first->AppendChild(Node("N", "hon"));
    second->AppendChild(Node("V", "yom"));
    second->AppendChild(inner);
    inner->AppendChild(Node("N", "ie"));
    return top;
}

std::vector<std::string> GlomTexts(const ParseTreeNode* node) {
    std::vector<std::string> texts;
    static const int glom = CategoryCodeOfName("GLOM");
    for (; node != nullptr; node = node->next) {
        if (node->label == glom) texts.push_back(node->japanese);
        for (const auto& t : GlomTexts(node->child)) texts.push_back(t);
    }
    return texts;
}

TEST(CoreEntryTest, GroupingMarksReplaceGlomTextsUnlessShown) {
    for (std::uint8_t showGloms : {0, 1}) {
        ParseTreeNode* tree = FallbackChain();
        HideGlomText(tree, showGloms);
        const std::string expected = showGloms ? "" : "\x81\x61";
        EXPECT_EQ(GlomTexts(tree), std::vector<std::string>(3, expected));
        EXPECT_EQ(tree->child->child->japanese, "hon");
        ParseTreeNode::ReleaseTree(tree);
    }
}

TEST(CoreEntryTest, OnlyTheFragmentPathHidesGlomTexts) {
    for (bool fragment : {false, true}) {
        TranslatorOptions options;
        options.showGloms = 0;
        SentenceAnalysis analysis(options);
        if (fragment) analysis.flags |= SentenceAnalysis::kFallbackUsed;
        ParseTreeNode* tree = FallbackChain();
        TransferSentence(tree, analysis, {});
        EXPECT_EQ(GlomTexts(tree), std::vector<std::string>(3, fragment ? "\x81\x61" : "")) << fragment;
        ParseTreeNode::ReleaseTree(tree);
    }
}

TEST(CoreEntryTest, ReleasingFindsNodesPutBeforeTheRoot) {
    const long before = ParseTreeNode::LiveCount();
    ParseTreeNode* root = FallbackChain();
    ParseTreeNode* inserted = Node("OPENQ");
    ParseTreeNode::SetNext(inserted, root);
    ReleaseTransferredTree(root);
    EXPECT_EQ(ParseTreeNode::LiveCount(), before);
}

}  // namespace
}  // namespace pennaro
