/*
 * Checks how the patterns in a word's note find nodes to its left and edit them. A table case
 * builds a tree from text, lets ApplyEntryPatterns walk it and edit it in place, and compares the
 * printed tree. Matching runs outward from the word, starting with the last group, and edits
 * follow once the whole pattern has matched. Two further tests look at the bindings that
 * MatchEntryPattern hands back and at the cost of a search that cannot succeed.
 */
#include "engine/ej/fixups/EntryPatterns.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ej/tree/testing/TreeNotation.h"

namespace pennaro {
namespace {

using test::PrintTree;
using TreeText = test::TreeNotation;

struct PatternCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* before;  // the word's note is its {...}
    // The printed form shows no note, even where the pattern did not match.
    const char* after;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class EntryPatternsTest : public testing::TestWithParam<PatternCase> {};

TEST_P(EntryPatternsTest, AppliesTheWordsCaseFrame) {
    const PatternCase& c = GetParam();
    TreeText text;
    auto tree = text.Build(c.before);
    ApplyEntryPatterns(tree.get());
    EXPECT_EQ(PrintTree(tree.get()), c.after);
}

const PatternCase kCases[] = {
    {"ObjectTakesNi", "(S (NP (N) (Acc)) (VT01 {(NP :=ni :PostP)}))", "(S (NP (N) (Acc \"ni\" :PostP)) (VT01))"},
    {"NounPhraseBehindALeaf", "(S (NP (N) (Acc)) (ADV) (VT01 {(NP :=ni :PostP)}))",
     "(S (NP (N) (Acc)) (ADV) (VT01))"},
    {"AnyGapReachesFurther", "(S (NP (N) (Acc)) (ADV) (VT01 {(??NP :=ni :PostP)}))",
     "(S (NP (N) (Acc \"ni\" :PostP)) (ADV) (VT01))"},
    {"GoneNodeIsPassedOver", "(S (NP (N) (Acc)) (GONE) (VT01 {(NP :=ni :PostP)}))",
     "(S (NP (N) (Acc \"ni\" :PostP)) (GONE) (VT01))"},
    {"QuoteNodeIsPassedOver", "(S (NP (N) (Acc)) (CLOSEQ) (VT01 {(NP :=ni)}))",
     "(S (NP (N) (Acc \"ni\")) (CLOSEQ) (VT01))"},
    {"RightEdgeOfTheNeighbour", "(S (VP (ADV) (NP (N) (Acc))) (VT01 {(NP :=ni)}))",
     "(S (VP (ADV) (NP (N) (Acc \"ni\"))) (VT01))"},
    {"LeftOfTheParent", "(S (NP (N) (Acc)) (VP (VT01 {(NP :=ni)}) (AUX)))",
     "(S (NP (N) (Acc \"ni\")) (VP (VT01) (AUX)))"},
    {"NewLevelCopyFirst", "(S (NP (N)) (VT01 {(NP :+Acc-wo)}))", "(S (NP (NP (N)) (Acc \"-wo\")) (VT01))"},
    {"NewLevelNewNodeFirst", "(S (NP (N)) (VT01 {(NP :-Nom <が>)}))", "(S (NP (Nom \"が\") (NP (N))) (VT01))"},
    {"NodeAfterTheBoundOne", "(S (NP (N)) (VT01 {(NP :@Acc :PostP)}))", "(S (NP (N)) (Acc :PostP) (VT01))"},
    {"UnknownOperationActsAsAt", "(S (NP (N)) (VT01 {(NP :!x)}))", "(S (NP (N)) (_ \"x\") (VT01))"},
    {"BoundNodeItself", "(S (NP (N)) (VT01 {(NP :#PP)}))", "(S (PP (N)) (VT01))"},
    {"EqualsOnALeafIsTheLeaf", "(S (ADV) (VT01 {(ADV :=mo)}))", "(S (ADV \"mo\") (VT01))"},
    {"NoOperation", "(S (NP (N)) (VT01 {(NP)}))", "(S (NP (N)) (VT01))"},
    {"TwoGroupsFarthestFirst", "(S (NP (N) (Nom)) (NP (N) (Acc)) (VT01 {(NP :=ga) (NP :=ni)}))",
     "(S (NP (N) (Nom \"ga\")) (NP (N) (Acc \"ni\")) (VT01))"},
    {"OptionalGroupRepeats", "(S (NP (Nom)) (ADVP) (ADVP) (NP (Acc)) (VT01 {(NP :=ga) (?ADVP :#x) (NP :=ni)}))",
     "(S (NP (Nom \"ga\")) (ADVP) (ADVP) (NP (Acc \"ni\")) (VT01))"},
    {"OptionalGroupSkipped", "(S (NP (Nom)) (NP (Acc)) (VT01 {(NP :=ga) (?ADVP) (NP :=ni)}))",
     "(S (NP (Nom \"ga\")) (NP (Acc \"ni\")) (VT01))"},
    {"WholePatternOrNothing", "(S (ADV) (NP (Acc)) (VT01 {(NP :=ga) (NP :=ni)}))", "(S (ADV) (NP (Acc)) (VT01))"},
    {"EntryWordElement", "(S (NP @look_up) (VT01 {(look_up :#<本>)}))", "(S (NP \"本\") (VT01))"},
    {"EntryWordNeedsASense", "(S (NP) (VT01 {(look_up :#x)}))", "(S (NP) (VT01))"},
    {"FormElementWithPrefix", "(S (NP :PostP) (VT01 {(:Post* :#x)}))", "(S (NP \"x\" :PostP) (VT01))"},
    {"LabelSuffix", "(S (NP) (VT01 {(*P :#x)}))", "(S (NP \"x\") (VT01))"},
    {"CaseSensitive", "(S (NP) (VT01 {(Np :#x)}))", "(S (NP) (VT01))"},
    {"NoteOutsideTheFormat", "(S (NP (Acc)) (VT01 {(NP := ni)}))", "(S (NP (Acc)) (VT01))"},
    {"WordAtTheTopLevel", "(VT01 {(NP :#x)})", "(VT01)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntryPatternsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST(EntryPatterns, BindingsNameTheMatchedNodes) {
    TreeText text;
    auto tree = text.Build("(S (NP (Nom)) (ADVP) (NP (Acc)) (VT01))");
    auto pattern = ParseEntryPattern("(NP) (?ADVP) (NP)");
    ASSERT_TRUE(pattern);
    std::vector<ParseTreeNode*> bindings;
    ASSERT_TRUE(MatchEntryPattern(tree->LastChild(), *pattern, bindings));
    ASSERT_EQ(bindings.size(), 3u);
    // Binding 0 belongs to element 1, the group nearest the word, so it is the third child, the
    // noun phrase with Acc.
    EXPECT_EQ(bindings[0], tree->child->next->next);
    EXPECT_EQ(bindings[1], nullptr);  // optional elements keep no binding
    EXPECT_EQ(bindings[2], tree->child);
}

// Many "??" groups that cannot all match must fail quickly rather than try
// every combination of nodes.
TEST(EntryPatterns, HopelessPatternOverALongSentence) {
    TreeText text;
    std::string sentence = "(S";
    for (int i = 0; i < 200; ++i) sentence += " (NP (N))";
    // ADV is written first and so is looked for last, farthest from the word, and the sentence has
    // no such node. With the nine groups added below the note has ten, the most the parser
    // accepts. Choosing 9 of 200 noun phrases in order allows about 10 to the power 15
    // combinations, so a search that tried them all would never end in practice.
    sentence += " (VT01 {(ADV)";
    for (int i = 0; i < 9; ++i) sentence += " (??NP)";
    sentence += "}))";
    auto tree = text.Build(sentence);
    std::string before = PrintTree(tree.get());
    ApplyEntryPatterns(tree.get());
    // The pattern fails as a whole, so the nine groups that could match leave no edits behind.
    EXPECT_EQ(PrintTree(tree.get()), before);
}

}  // namespace
}  // namespace pennaro
