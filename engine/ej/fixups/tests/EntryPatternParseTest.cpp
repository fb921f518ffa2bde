/*
 * Feeds notes to ParseEntryPattern and checks the fields of the elements that come back. A note is
 * a row of parenthesised groups, each naming a node to find and, after a colon, an operation
 * character with a target label, text or form. Parsing has two outcomes that callers must keep
 * apart: an empty result for a note outside the format, and a pattern, possibly with zero
 * elements, for one inside it. Elements are numbered from 1 starting at the last group, so the
 * order is the reverse of the written one.
 */
#include "engine/ej/fixups/EntryPattern.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

TEST(ParseEntryPattern, ReadsAnObjectParticleFrame) {
    auto pattern = ParseEntryPattern("(NP :=ni :PostP)");
    ASSERT_TRUE(pattern);
    ASSERT_EQ(pattern->Count(), 1u);
    const EntryPatternElement& e = pattern->Element(1);
    EXPECT_EQ(e.kind, EntryPatternKind::kLabel);
    EXPECT_EQ(e.name, "NP");
    EXPECT_EQ(e.gap, EntryPatternGap::kAdjacent);
    EXPECT_EQ(e.op, EntryPatternOp::kEquals);
    // The target "ni" is taken as plain text, so no label is named and newLabel stays 0.
    EXPECT_EQ(e.newLabel, 0);
    EXPECT_EQ(e.plainText, "ni");
    EXPECT_EQ(e.newForm, FormIndexOfName("PostP"));
    EXPECT_EQ(e.newForm, 151);
    EXPECT_TRUE(e.japaneseText.empty());
}

TEST(ParseEntryPattern, LastGroupIsTheElementNearestTheWord) {
    auto pattern = ParseEntryPattern("(??NP :+Acc-wo) (?ADVP) (:VV*'{ x y } :#)");
    ASSERT_TRUE(pattern);
    ASSERT_EQ(pattern->Count(), 3u);

    // Three groups were written, so the first one in the note is element 3.
    const EntryPatternElement& far = pattern->Element(3);
    EXPECT_EQ(far.gap, EntryPatternGap::kAny);
    EXPECT_EQ(far.op, EntryPatternOp::kPlus);
    EXPECT_EQ(far.newLabel, CategoryCodeOfName("Acc"));
    EXPECT_EQ(far.newLabel, 2);
    // The label name ends at the hyphen: "Acc-wo" splits into the label Acc and the text "-wo",
    // and the hyphen stays with the text.
    EXPECT_EQ(far.plainText, "-wo");
    EXPECT_EQ(far.newForm, 0);

    const EntryPatternElement& middle = pattern->Element(2);
    EXPECT_EQ(middle.gap, EntryPatternGap::kOptional);
    EXPECT_EQ(middle.name, "ADVP");
    EXPECT_EQ(middle.op, EntryPatternOp::kNone);

    const EntryPatternElement& near = pattern->Element(1);
    EXPECT_EQ(near.kind, EntryPatternKind::kForm);
    EXPECT_EQ(near.name, "VV");
    EXPECT_TRUE(near.prefix);
    EXPECT_TRUE(near.primed);
    // The blank after the opening brace is skipped, while the one before the closing brace is
    // kept.
    EXPECT_EQ(near.braced, "x y ");
    EXPECT_EQ(near.op, EntryPatternOp::kHash);
}

TEST(ParseEntryPattern, ElementKindsAndMarks) {
    // The name's first character picks the kind: capitals and the digit of 5SKIP give a label, a
    // colon gives a form, and lower case gives an entry word. Underscores turn into blanks for
    // entry words alone, so "look_up" becomes "look up" but "NP_x" stays. A group whose name fits
    // none of these, such as "(-x)" or "()", does not make the note fail; it parses to an element
    // of kind kNever.
    struct Case {
        const char* note;
        EntryPatternKind kind;
        const char* name;
        // Set by a star in front of the name: "*NUMBER" asks for names that end in NUMBER.
        bool suffix;
        // Set by a star behind the name: "VT*" asks for names that begin with VT.
        bool prefix;
    } cases[] = {
        {"(VT01)", EntryPatternKind::kLabel, "VT01", false, false},
        {"(5SKIP)", EntryPatternKind::kLabel, "5SKIP", false, false},
        {"(*NUMBER)", EntryPatternKind::kLabel, "NUMBER", true, false},
        {"(VT*)", EntryPatternKind::kLabel, "VT", false, true},
        {"(:PostP)", EntryPatternKind::kForm, "PostP", false, false},
        {"(look_up)", EntryPatternKind::kEntryWord, "look up", false, false},
        {"(NP_x)", EntryPatternKind::kLabel, "NP_x", false, false},
        {"(-x)", EntryPatternKind::kNever, "-x", false, false},
        {"()", EntryPatternKind::kNever, "", false, false},
    };
    for (const Case& c : cases) {
        auto pattern = ParseEntryPattern(c.note);
        ASSERT_TRUE(pattern) << c.note;
        ASSERT_EQ(pattern->Count(), 1u) << c.note;
        const EntryPatternElement& e = pattern->Element(1);
        EXPECT_EQ(e.kind, c.kind) << c.note;
        EXPECT_EQ(e.name, c.name) << c.note;
        EXPECT_EQ(e.suffix, c.suffix) << c.note;
        EXPECT_EQ(e.prefix, c.prefix) << c.note;
    }
}

TEST(ParseEntryPattern, TargetParts) {
    std::string note = "(NP :@Nom <" + test::Sjis("が") + "> :N)";
    auto pattern = ParseEntryPattern(note);
    ASSERT_TRUE(pattern);
    const EntryPatternElement& e = pattern->Element(1);
    EXPECT_EQ(e.op, EntryPatternOp::kAt);
    EXPECT_EQ(e.newLabel, 25);
    EXPECT_EQ(e.japaneseText, test::Sjis("が"));
    EXPECT_EQ(e.newForm, 134);

    // A braced text whose double-byte character ends in '}' is copied whole.
    std::string ma = test::Sjis("マ");
    // Makes sure the sample still has the property the test needs: its second byte equals the
    // closing brace. A parser that went byte by byte would stop there and cut the character in
    // half.
    ASSERT_EQ(ma[1], '}');
    pattern = ParseEntryPattern("(NP{" + ma + "} :#x)");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Element(1).braced, ma);
    EXPECT_EQ(pattern->Element(1).plainText, "x");
}

TEST(ParseEntryPattern, OperationCharacters) {
    // A character outside the known five is not refused: "!" is read as kAt, and the target after
    // it is still parsed.
    struct Case {
        const char* note;
        EntryPatternOp op;
    } cases[] = {
        {"(NP :@x)", EntryPatternOp::kAt},      {"(NP :+x)", EntryPatternOp::kPlus},
        {"(NP :=x)", EntryPatternOp::kEquals},  {"(NP :#x)", EntryPatternOp::kHash},
        {"(NP :-x)", EntryPatternOp::kMinus},   {"(NP :!x)", EntryPatternOp::kAt},
        {"(NP)", EntryPatternOp::kNone},
    };
    for (const Case& c : cases) {
        auto pattern = ParseEntryPattern(c.note);
        ASSERT_TRUE(pattern) << c.note;
        EXPECT_EQ(pattern->Element(1).op, c.op) << c.note;
        // "(NP)" has no operation and so no target text to compare.
        if (c.op != EntryPatternOp::kNone) {
            EXPECT_EQ(pattern->Element(1).plainText, "x") << c.note;
        }
    }
}

TEST(ParseEntryPattern, UnknownNames) {
    auto pattern = ParseEntryPattern("(NP :=Nosuchlabel :Nosuchform)");
    ASSERT_TRUE(pattern);
    // The two lookups fail differently: an unknown label gives 0, the same as no label, while an
    // unknown form gives 1, which differs from the 0 of a target without a form.
    EXPECT_EQ(pattern->Element(1).newLabel, 0);
    EXPECT_EQ(pattern->Element(1).newForm, 1);  // "<<UNKNOWN>>"

    // A colon with nothing after it still counts as naming a form, so the result is the unknown
    // form 1 and not 0.
    pattern = ParseEntryPattern("(NP :=x :)");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Element(1).newForm, 1);

    // A form right after the operation character: no label or text.
    pattern = ParseEntryPattern("(NP :=:PostP)");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Element(1).newForm, 151);
    EXPECT_TRUE(pattern->Element(1).plainText.empty());
}

// Most limits are tested in pairs, with the longest accepted input first and then one character
// more. Going over a limit refuses the whole note; nothing is cut to fit.
TEST(ParseEntryPattern, RefusesNotesOutsideTheFormat) {
    std::string tenGroups;
    for (int i = 0; i < 10; ++i) tenGroups += "(NP)";
    EXPECT_TRUE(ParseEntryPattern(tenGroups));
    EXPECT_FALSE(ParseEntryPattern(tenGroups + "(NP)"));

    std::string name30(30, 'A');
    EXPECT_TRUE(ParseEntryPattern("(" + name30 + ")"));
    EXPECT_FALSE(ParseEntryPattern("(" + name30 + "A)"));

    // The capital N makes this a label name of 23 letters. The name is unknown, which alone is no
    // reason to refuse the note; its length is.
    std::string label23 = "N" + std::string(22, 'x');
    EXPECT_TRUE(ParseEntryPattern("(NP :#" + label23 + ")"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#" + label23 + "x)"));
    // The form name after the second colon has the same limit of 23 letters.
    EXPECT_TRUE(ParseEntryPattern("(NP :# :" + label23 + ")"));
    EXPECT_FALSE(ParseEntryPattern("(NP :# :" + label23 + "x)"));

    std::string plain60(60, 'a');
    EXPECT_TRUE(ParseEntryPattern("(NP :#" + plain60 + ")"));
    // Trailing blanks do not count towards the 60 characters of plain text.
    EXPECT_TRUE(ParseEntryPattern("(NP :#" + plain60 + "   )"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#" + plain60 + "a)"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#Acc" + plain60 + ")"));  // a 63-letter label name
    // The hyphen belongs to the text, so 59 letters after it make exactly 60 characters; the next
    // line makes 61.
    EXPECT_TRUE(ParseEntryPattern("(NP :#Acc-" + std::string(59, 'a') + ")"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#Acc-" + plain60 + ")"));

    // Each kana takes two bytes, so 31 of them fill 62 bytes. One more single-byte letter, 63 in
    // all, is already too long.
    std::string kana31;
    for (int i = 0; i < 31; ++i) kana31 += test::Sjis("あ");
    EXPECT_TRUE(ParseEntryPattern("(NP :#<" + kana31 + ">)"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#<" + kana31 + "x>)"));
    EXPECT_FALSE(ParseEntryPattern("(NP :#<" + kana31 + test::Sjis("あ") + ">)"));

    std::string braced81(81, 'b');
    EXPECT_TRUE(ParseEntryPattern("(NP{" + braced81 + "})"));
    EXPECT_FALSE(ParseEntryPattern("(NP{" + braced81 + "b})"));

    // The target must follow the operation character directly.
    EXPECT_FALSE(ParseEntryPattern("(NP := ni :PostP)"));
    EXPECT_FALSE(ParseEntryPattern("(NP stray)"));
}

TEST(ParseEntryPattern, EmptyNoteHasNoElements) {
    auto pattern = ParseEntryPattern("");
    // An empty note is accepted, unlike the refused ones above. It also differs from "()", which
    // holds one element.
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Count(), 0u);
}

}  // namespace
}  // namespace pennaro
