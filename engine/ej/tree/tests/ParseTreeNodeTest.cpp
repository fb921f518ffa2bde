/*
 * Checks the linking, copying and freeing of parse tree nodes. Most tests build the same small
 * tree with Sample, change its links, and compare the string from Shape, which also verifies the
 * back links on the way. Tests about ownership compare LiveCount before and after, so a leaked
 * node shows up as a difference. Nodes are raw pointers here, so each test has to release what it
 * built, including parts it has cut off.
 */
#include "engine/ej/tree/ParseTreeNode.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

// Sets the texts, sense, form and flags that copying, wrapping and FreeTexts act on, so that their
// effect can be seen. The caller owns the node until it is linked into a tree.
ParseTreeNode* Leaf(std::int32_t label, const std::string& text) {
    auto* node = new ParseTreeNode;
    node->label = label;
    node->japanese = text;
    node->labelFlags = ParseTreeNode::kLexical | ParseTreeNode::kRestrictedRules | ParseTreeNode::kPrimed;
    node->formIndex = 49;
    node->formIndexCopy = 49;
    node->sense = std::make_unique<DictionaryChoice>();
    return node;
}

// S(NP(a) VP(b c)) with a trailing sibling d after S.
ParseTreeNode* Sample() {
    // Seven nodes in all: S, NP, a, VP, b, c and d. Releasing S frees d too, because d is its next
    // sibling.
    auto* s = new ParseTreeNode;
    s->label = 42;
    auto* np = new ParseTreeNode;
    np->label = 26;
    np->AppendChild(Leaf(1, "a"));
    auto* vp = new ParseTreeNode;
    vp->label = 30;
    vp->AppendChild(Leaf(2, "b"));
    vp->AppendChild(Leaf(3, "c"));
    s->AppendChild(np);
    s->AppendChild(vp);
    ParseTreeNode::SetNext(s, Leaf(4, "d"));
    return s;
}

// The labels of a tree in pre-order with brackets, checking every back link.
std::string Shape(const ParseTreeNode* node) {
    // The sample gives 42(26(1:a) 30(2:b 3:c)) 4:d. The checks use EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    std::string out;
    for (const ParseTreeNode* n = node; n != nullptr; n = n->next) {
        if (n->next != nullptr) {
            EXPECT_EQ(n->next->back, n);
        }
        if (n->child != nullptr) {
            EXPECT_EQ(n->child->back, n);
        }
        out += std::to_string(n->label);
        if (!n->japanese.empty()) out += ":" + n->japanese;
        if (n->child != nullptr) out += "(" + Shape(n->child) + ")";
        if (n->next != nullptr) out += " ";
    }
    return out;
}

TEST(ParseTreeNodeTest, ReleaseFreesSubtreeAndFollowingSiblingsAndClearsTheLink) {
    // The counter covers the whole process, so only the difference from this starting value means
    // anything.
    long before = ParseTreeNode::LiveCount();
    ParseTreeNode* s = Sample();
    EXPECT_EQ(ParseTreeNode::LiveCount() - before, 7);

    // Releasing VP (a later sibling) clears NP's next link only.
    ParseTreeNode* np = s->child;
    ParseTreeNode::ReleaseTree(np->next);
    EXPECT_EQ(np->next, nullptr);
    EXPECT_EQ(Shape(s), "42(26(1:a)) 4:d");
    // VP, b and c are gone, which leaves four of the seven: S, NP, a and d.
    EXPECT_EQ(ParseTreeNode::LiveCount() - before, 4);

    // Releasing a first child clears its parent's child link.
    ParseTreeNode::ReleaseTree(np);
    EXPECT_EQ(s->child, nullptr);

    ParseTreeNode::ReleaseTree(s);
    EXPECT_EQ(ParseTreeNode::LiveCount(), before);
    ParseTreeNode::ReleaseTree(nullptr);
}

TEST(ParseTreeNodeTest, ReleaseOfAVeryDeepChainDoesNotRecurse) {
    long before = ParseTreeNode::LiveCount();
    auto* top = new ParseTreeNode;
    ParseTreeNode* bottom = top;
    // Each node becomes the only child of the one before, so the tree is 100001 levels deep. A
    // release that recursed by level would need as many stack frames.
    for (int i = 0; i < 100000; ++i) {
        auto* node = new ParseTreeNode;
        bottom->AppendChild(node);
        bottom = node;
    }
    ParseTreeNode::ReleaseTree(top);
    EXPECT_EQ(ParseTreeNode::LiveCount(), before);
}

TEST(ParseTreeNodeTest, CopyTreeIsDeepAndIndependent) {
    long before = ParseTreeNode::LiveCount();
    ParseTreeNode* s = Sample();
    s->child->child->SetWord(0, "SSSC");
    ParseTreeNode* copy = ParseTreeNode::CopyTree(s);
    EXPECT_EQ(Shape(copy), Shape(s));
    EXPECT_EQ(copy->back, nullptr);
    EXPECT_EQ(copy->child->child->Word(0), "SSSC");
    ASSERT_NE(copy->child->child->sense, nullptr);
    // Equal pointers would mean two owners of one sense, and so a double delete when both trees
    // are released.
    EXPECT_NE(copy->child->child->sense.get(), s->child->child->sense.get());

    copy->child->child->japanese = "changed";
    EXPECT_EQ(s->child->child->japanese, "a");
    ParseTreeNode::ReleaseTree(copy);
    EXPECT_EQ(Shape(s), "42(26(1:a) 30(2:b 3:c)) 4:d");
    ParseTreeNode::ReleaseTree(s);
    EXPECT_EQ(ParseTreeNode::LiveCount(), before);
    EXPECT_EQ(ParseTreeNode::CopyTree(nullptr), nullptr);
}

TEST(ParseTreeNodeTest, InsertBeforeTakesTheNodesPlace) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* np = s->child;
    ParseTreeNode::InsertBefore(np, Leaf(7, "x"));  // first child
    // np->next is VP, its child is b and the node after that is c, so y lands between b and c and
    // is linked through b's next link.
    ParseTreeNode::InsertBefore(np->next->child->next, Leaf(8, "y"));  // a later sibling
    EXPECT_EQ(Shape(s), "42(7:x 26(1:a) 30(2:b 8:y 3:c)) 4:d");
    // NP's back link now leads to x, its previous sibling, and x in turn has S as its parent.
    EXPECT_EQ(np->back->Parent(), s);

    ParseTreeNode* top = Leaf(9, "z");
    ParseTreeNode::InsertBefore(s, top);  // a root: only the links of the two change
    EXPECT_EQ(top->back, nullptr);
    EXPECT_EQ(Shape(top), "9:z 42(7:x 26(1:a) 30(2:b 8:y 3:c)) 4:d");
    // S is no longer the first root, so the release starts from the new one, which reaches S and d
    // through the next links.
    ParseTreeNode::ReleaseTree(top);
}

TEST(ParseTreeNodeTest, InsertAfterGoesBeforeTheOldNextSibling) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* vp = s->child->next;
    ParseTreeNode::InsertAfter(vp->child, Leaf(7, "x"));  // between two siblings
    // The old next sibling is null here, so y simply becomes the new end of the list.
    ParseTreeNode::InsertAfter(vp->LastChild(), Leaf(8, "y"));  // after the last
    ParseTreeNode::InsertAfter(s, Leaf(9, "z"));  // between two roots
    EXPECT_EQ(Shape(s), "42(26(1:a) 30(2:b 7:x 3:c 8:y)) 9:z 4:d");
    ParseTreeNode::ReleaseTree(s);
}

TEST(ParseTreeNodeTest, RelinkBackHandsTheIncomingLinkOver) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* np = s->child;
    ParseTreeNode* vp = np->next;
    ParseTreeNode* b = vp->child;
    ParseTreeNode* c = b->next;
    // A first child: the parent's child link moves.
    ParseTreeNode::RelinkBack(b, c);
    EXPECT_EQ(vp->child, c);
    EXPECT_EQ(c->back, vp);
    EXPECT_EQ(b->back, vp);  // the node's own links stay
    // b still names c as its next sibling, and ReleaseTree follows next links. Without this cut,
    // releasing b would also free c, which now belongs to VP.
    b->next = nullptr;
    b->back = nullptr;
    ParseTreeNode::ReleaseTree(b);
    // A later sibling, handed over to none.
    ParseTreeNode::RelinkBack(vp, nullptr);
    EXPECT_EQ(np->next, nullptr);
    vp->back = nullptr;
    // Frees VP and c, its one remaining child, leaving S, NP, a and d.
    ParseTreeNode::ReleaseTree(vp);
    EXPECT_EQ(Shape(s), "42(26(1:a)) 4:d");
    // A root: only the replacement's back link changes.
    ParseTreeNode* other = Leaf(5, "e");
    ParseTreeNode::RelinkBack(s, other);
    // S has no node behind it, so the replacement receives a null back link. S keeps its own
    // links, and the two are therefore released separately.
    EXPECT_EQ(other->back, nullptr);
    ParseTreeNode::ReleaseTree(other);
    ParseTreeNode::ReleaseTree(s);
}

TEST(ParseTreeNodeTest, PreviousAndFirstSibling) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* vp = s->child->next;
    ParseTreeNode* c = vp->child->next;
    EXPECT_EQ(c->PreviousSibling(), vp->child);
    EXPECT_EQ(vp->child->PreviousSibling(), nullptr);  // a first child: back is the parent
    EXPECT_EQ(s->PreviousSibling(), nullptr);
    EXPECT_EQ(s->next->PreviousSibling(), s);
    // The walk back stops at b, because b's back link leads to VP, whose next sibling is not b.
    EXPECT_EQ(c->FirstSibling(), vp->child);
    EXPECT_EQ(vp->child->FirstSibling(), vp->child);
    EXPECT_EQ(s->next->FirstSibling(), s);
    ParseTreeNode::ReleaseTree(s);
}

TEST(ParseTreeNodeTest, SetFirstChildLinksTheChildBack) {
    auto* parent = Leaf(1, "p");
    ParseTreeNode::SetFirstChild(parent, Leaf(2, "c"));
    EXPECT_EQ(parent->child->back, parent);
    EXPECT_EQ(parent->child->Parent(), parent);
    ParseTreeNode* old = parent->child;
    ParseTreeNode::SetFirstChild(parent, nullptr);
    EXPECT_EQ(parent->child, nullptr);
    // The old child still points back at parent, and ReleaseTree reads through that link, so it
    // must be released while parent is alive.
    ParseTreeNode::ReleaseTree(old);
    ParseTreeNode::ReleaseTree(parent);
}

TEST(ParseTreeNodeTest, SetNextDetachNextAndParent) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* vp = s->child->next;
    // c is not a first child, so its parent is found by way of b.
    EXPECT_EQ(vp->child->next->Parent(), vp);
    EXPECT_EQ(vp->Parent(), s);
    EXPECT_EQ(s->Parent(), nullptr);
    // d's back link leads to S, but S does not have d as a child and nothing lies behind S, so
    // there is no parent.
    EXPECT_EQ(s->next->Parent(), nullptr);

    ParseTreeNode* c = ParseTreeNode::DetachNext(vp->child);
    EXPECT_EQ(c->back, nullptr);
    EXPECT_EQ(vp->child->next, nullptr);
    // Linking c again restores the back link that DetachNext cleared, which the Shape check below
    // depends on.
    EXPECT_EQ(ParseTreeNode::SetNext(vp->child, c), c);
    EXPECT_EQ(Shape(s), "42(26(1:a) 30(2:b 3:c)) 4:d");
    EXPECT_EQ(ParseTreeNode::SetNext(c, nullptr), nullptr);
    ParseTreeNode::ReleaseTree(s);
}

TEST(ParseTreeNodeTest, WrapWithSiblingPutsANewLevelUnderTheNode) {
    for (bool otherFirst : {true, false}) {
        long before = ParseTreeNode::LiveCount();
        ParseTreeNode* s = Sample();
        ParseTreeNode* vp = s->child->next;
        // A phrase of the sample has no texts, form or sense. Filling them in shows what moves to
        // the copy and what the wrapped node keeps.
        vp->japanese = "vp";
        vp->secondText = "second";
        vp->formIndex = 7;
        vp->formIndexCopy = 7;
        vp->labelFlags = ParseTreeNode::kLexical | ParseTreeNode::kRestrictedRules | ParseTreeNode::kPrimed;
        vp->heads[0].AddCode(33);
        vp->sense = std::make_unique<DictionaryChoice>();

        ParseTreeNode::WrapWithSibling(vp, Leaf(9, "x"), otherFirst);
        // Both levels carry label 30, but only the inner one shows the text vp, since the outer
        // node has given up its texts. The old children b and c hang under the inner one.
        EXPECT_EQ(Shape(s), otherFirst ? "42(26(1:a) 30(9:x 30:vp(2:b 3:c))) 4:d"
                                       : "42(26(1:a) 30(30:vp(2:b 3:c) 9:x)) 4:d");
        EXPECT_TRUE(vp->japanese.empty());
        EXPECT_TRUE(vp->secondText.empty());
        EXPECT_EQ(vp->sense, nullptr);
        EXPECT_EQ(vp->formIndex, 0);
        EXPECT_EQ(vp->formIndexCopy, 7);
        // Of the three flags set above only the primed one is left, as the other two are masked
        // out.
        EXPECT_EQ(vp->labelFlags, ParseTreeNode::kPrimed);
        EXPECT_TRUE(vp->heads[0].HasCode(33));

        // The copy stands second when the other node comes first, and first otherwise.
        ParseTreeNode* copy = otherFirst ? vp->child->next : vp->child;
        EXPECT_EQ(copy->secondText, "second");
        EXPECT_EQ(copy->formIndex, 7);
        EXPECT_NE(copy->sense, nullptr);
        EXPECT_EQ(copy->labelFlags & ParseTreeNode::kLexical, ParseTreeNode::kLexical);
        // The tree now holds nine nodes, the seven of the sample plus x and the copy, and all are
        // reached from S.
        ParseTreeNode::ReleaseTree(s);
        EXPECT_EQ(ParseTreeNode::LiveCount(), before);
    }
}

TEST(ParseTreeNodeTest, FreeTextsKeepsLinksAndWordSlotsTruncate) {
    ParseTreeNode* s = Sample();
    ParseTreeNode* a = s->child->child;
    ParseTreeNode::FreeTexts(a);
    EXPECT_TRUE(a->japanese.empty());
    EXPECT_EQ(a->sense, nullptr);
    EXPECT_EQ(a->back, s->child);
    a->SetWord(2, std::string(150, 'Z'));
    // A slot has 101 bytes and the last is kept for the terminator, so 150 characters are cut to
    // 100.
    EXPECT_EQ(a->Word(2).size(), 100u);
    ParseTreeNode::ReleaseTree(s);
}

}  // namespace
}  // namespace pennaro
