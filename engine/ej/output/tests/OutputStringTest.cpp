/*
 * Pins down the exact output bytes under different options, and the ranges that building leaves on
 * the nodes. A case links hand-made word nodes into a tree, builds the output and compares it with
 * the code page 932 form of the expected text. Nodes are inspected only afterwards, because
 * building sets their ranges and may append nodes.
 */
#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/output/OutputString.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::TreeFixture;

std::string Build(TreeFixture& tree, OutputOptions options = {}) {
    auto out = BuildOutputString(tree.Root(), options, tree.Tokens());
    // Expects rather than asserts, since ASSERT cannot be used in a function that returns a value;
    // the fallback text then makes the caller's comparison fail too.
    EXPECT_TRUE(out.has_value());
    return out.value_or("<given up>");
}

TEST(OutputStringTest, ProperNounModes) {
    // English mode replaces the whole text of the node, so the particle written as ha disappears
    // with the name; with both, the name follows the particle in parentheses.
    const struct {
        std::int32_t mode;
        std::u16string expected;
    } rows[] = {
        {kProperNounsJapanese, u"ジョンは走る"},
        {kProperNounsBoth, u"ジョンは (John) 走る"},
        {kProperNounsEnglish, u"John 走る"},
    };
    for (const auto& row : rows) {
        TreeFixture tree({"John", "runs"});
        tree.Phrase("S", {tree.Word(0, Sjis(u"ジョンha"), "John"),
                          tree.Word(1, Sjis(u"走ru"), "run", "VI01")});
        EXPECT_EQ(Build(tree, {row.mode, false, false}), Sjis(row.expected)) << row.mode;
    }
}

TEST(OutputStringTest, ProperNounsOfTheSentenceDictionariesStayJapanese) {
    const Dictionary_EX sentenceNames = MakeTemporaryDictionary();
    sentenceNames.SetDictionaryId(30002);
    TreeFixture tree({"John"});
    tree.SetRoot(tree.WordFrom(sentenceNames, 0, Sjis(u"ジョン"), "John"));
    // Both mode adds (John) for a name from dictionary 1, as in the case above; from dictionary
    // 30002 the name stays alone.
    EXPECT_EQ(Build(tree, {kProperNounsBoth, false, false}), Sjis(u"ジョン"));
}

TEST(OutputStringTest, StretchedWordsLoseTheirMarker) {
    TreeFixture tree({"soooo", "good"});
    ParseTreeNode* so = tree.Word(0, std::string(kElongationPrefix) + Sjis(u"こんなに"), "so");
    tree.Phrase("S", {so, tree.Word(1, "ii", "good")});
    EXPECT_EQ(Build(tree), Sjis(u"こんなにいい"));
    EXPECT_EQ(so->outputStart, 0);
    // Four kana of two bytes each; the marker adds nothing to the range.
    EXPECT_EQ(so->outputEnd, 8);
}

TEST(OutputStringTest, SonoForTheOnlyWithShowArts) {
    for (bool showArts : {false, true}) {
        TreeFixture tree({"the", "book"});
        ParseTreeNode* the = tree.Word(0, "sono", "the", "DET");
        ParseTreeNode* book = tree.Word(1, Sjis(u"本"), "book");
        tree.Phrase("NP", {the, book});
        const std::string out = Build(tree, {kProperNounsJapanese, showArts, false});
        if (showArts) {
            EXPECT_EQ(out, Sjis(u"その本"));
            EXPECT_EQ(the->outputEnd - the->outputStart, 4);
        } else {
            EXPECT_EQ(out, Sjis(u"本"));
            // The dropped article ends up with an empty range, and the book begins at 0 as if no
            // article stood before it.
            EXPECT_EQ(the->outputStart, the->outputEnd);
            EXPECT_EQ(book->outputStart, 0);
            EXPECT_EQ(book->outputEnd, 2);
        }
    }
}

TEST(OutputStringTest, LiteralGroupsAreSpacedUnlessSwitchedOff) {
    for (bool noSpace : {false, true}) {
        TreeFixture tree({"my", "PC"});
        ParseTreeNode* mine = tree.Word(0, Sjis(u"私no"), "my", "DET");
        ParseTreeNode* pc = tree.Word(1, "{PC}", "PC");
        tree.Phrase("NP", {mine, pc});
        const std::string out = Build(tree, {kProperNounsJapanese, false, noSpace});
        if (noSpace) {
            EXPECT_EQ(out, Sjis(u"私のPC"));
        } else {
            EXPECT_EQ(out, Sjis(u"私の PC "));
            // The space belongs to neither word's Japanese.
            EXPECT_EQ(mine->outputEnd, 4);
            // 私の fills bytes 0..4 and the space is byte 4, so PC starts at 5.
            EXPECT_EQ(pc->outputStart, 5);
        }
    }
}

TEST(OutputStringTest, RestrictedNodesRepeatTheirWordsOnlyWhenTheJapaneseDiffers) {
    const struct {
        std::u16string japanese;
        std::u16string expected;
    } rows[] = {
        {u"{IBM}", u"IBM "},
        {u"{ＩＢＭ}", u"ＩＢＭ"},
        {u"アイビーエム", u"アイビーエム (IBM) "},
    };
    for (const auto& row : rows) {
        TreeFixture tree({"IBM"});
        ParseTreeNode* ibm = tree.Word(0, Sjis(row.japanese), "IBM", "ALLCAPWORD");
        // Word sets only the lexical flag, so the restricted one that brings in the English words
        // is added by hand.
        ibm->labelFlags |= ParseTreeNode::kRestrictedRules;
        tree.SetRoot(ibm);
        EXPECT_EQ(Build(tree, {kProperNounsBoth, false, false}), Sjis(row.expected));
    }
}

TEST(OutputStringTest, DoubleByteWordsAreWrittenWithoutSurroundingSpaces) {
    // The headword is Tokyo, yet the parentheses hold 東京: the words come from the sentence's
    // tokens.
    TreeFixture tree({Sjis(u"東京")});
    ParseTreeNode* node = tree.Word(0, Sjis(u"トーキョー"), "Tokyo", "ALLCAPWORD");
    node->labelFlags |= ParseTreeNode::kRestrictedRules;
    tree.SetRoot(node);
    EXPECT_EQ(Build(tree, {kProperNounsBoth, false, false}), Sjis(u"トーキョー(東京)"));
}

TEST(OutputStringTest, UntranslatedCapitalSequenceComesOutInEnglish) {
    TreeFixture tree({"in", "New", "Hampton"});
    ParseTreeNode* capseq = tree.Word(1, 2, "{New Hampton}", "(capseq)", "CAPSEQ");
    capseq->labelFlags |= ParseTreeNode::kRestrictedRules;
    // This phrase is the root only until the next Phrase call, which takes it in as a child.
    ParseTreeNode* group = tree.Phrase("NP", {capseq});
    group->labelFlags |= ParseTreeNode::kRestrictedRules;
    ParseTreeNode* in = tree.Word(0, "de", "in", "PREP");
    // The place before the postposition, as transfer orders Japanese.
    tree.Phrase("PP", {group, in});
    const std::string out = Build(tree);
    EXPECT_EQ(out, "New Hampton " + Sjis(u"で"));
    // The English words hang under the segment as a node of their own.
    ASSERT_NE(group->LastChild(), capseq);
    EXPECT_EQ(group->LastChild()->outputStart, 0);
    // New Hampton is 11 bytes, and the space after it counts as part of the range.
    EXPECT_EQ(group->LastChild()->outputEnd, 12);
}

TEST(OutputStringTest, OutputPastSixteenBitOffsetsIsGivenUp) {
    // With its space, 32000 letters make 32001 bytes and fit; 32767 letters make 32768, one more
    // than a signed 16-bit offset can hold.
    for (std::size_t letters : {std::size_t{32000}, std::size_t{kMaxOutputBytes}}) {
        TreeFixture tree({"x"});
        tree.SetRoot(tree.Word(0, "{" + std::string(letters, 'x') + "}", "x"));
        const auto out = BuildOutputString(tree.Root(), {}, tree.Tokens());
        // The literal group is followed by a space.
        EXPECT_EQ(out.has_value(), letters + 1 <= kMaxOutputBytes) << letters;
    }
}

}  // namespace
}  // namespace pennaro
