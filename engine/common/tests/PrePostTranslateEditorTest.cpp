// The user's pre- and post-edit rules: reading their lines, finding text and
// editing sentences and translations.
#include "engine/common/PrePostTranslateEditor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RuleFileBytes.h"

namespace pennaro {
namespace {

using test::RuleFileBytes;

// number, enabled, firstPattern, firstExactCase, firstWholeWord,
// secondPattern, secondExactCase, secondWholeWord, editType, replacement.
const std::u16string kColour = u"1\t1\tcolour\t1\t0\t\t1\t0\t0\tcolor\r\n";
const std::u16string kColourWholeWord = u"1\t1\tcolour\t1\t1\t\t1\t0\t0\tcolor\r\n";

PrePostTranslateEditor Editor(const std::u16string& file, int rules) {
    PrePostTranslateEditor editor;
    EXPECT_EQ(editor.LoadFromBytes(RuleFileBytes(file)), rules);
    editor.SetMarkers(PrePostTranslateEditor::kOpenMarker, PrePostTranslateEditor::kCloseMarker);
    return editor;
}

// The pre-edited sentence, or "(unchanged)" when no rule matched.
std::u16string PreEdit(const PrePostTranslateEditor& editor, std::u16string_view sentence) {
    std::u16string edited = u"(unchanged)";
    const bool matched = editor.ApplyPreEditRules(sentence, edited);
    EXPECT_EQ(matched, edited != u"(unchanged)");
    return edited;
}

TEST(PPEDFindTextTest, Occurrences) {
    const struct {
        std::u16string text, pattern;
        bool exactCase, wholeWord;
        std::ptrdiff_t start, found;
    } cases[] = {
        {u"aab", u"ab", true, false, 0, 1},
        {u"aab", u"ab", true, false, 2, -1},
        {u"aAb", u"ab", true, false, 0, -1},
        {u"aAb", u"ab", false, false, 0, 1},
        {u"colours colour", u"colour", true, true, 0, 8},
        {u"colour", u"colour", true, true, 0, 0},
        {u"(colour)", u"colour", true, true, 0, 1},
        {u"3colour", u"colour", true, true, 0, -1},
        {u"ab", u"abc", true, false, 0, -1},
        {u"ab", u"", true, false, 0, -1},
        {u"ab", u"b", true, false, 5, -1},
        {u"ab", u"b", true, false, -3, -1},
        {u"\uFF21\uFF22", u"\uFF41\uFF42", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PPEDFindText(c.text, c.pattern, c.exactCase, c.wholeWord, c.start), c.found)
            << c.text.size() << " " << c.start;
    }
}

TEST(PrePostTranslateEditorTest, ByteOrderMarkIsOptional) {
    const std::u16string file = kColour + u"# comment\n2\t0\tx\t\t\t\t\t\t1\t\n";
    PrePostTranslateEditor with, without;
    ASSERT_EQ(with.LoadFromBytes(RuleFileBytes(file, true)), 2);
    ASSERT_EQ(without.LoadFromBytes(RuleFileBytes(file, false)), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const PPEDRule& a = *with.Rules()[i];
        const PPEDRule& b = *without.Rules()[i];
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.firstPattern, b.firstPattern);
        EXPECT_EQ(a.editType, b.editType);
        EXPECT_EQ(a.replacement, b.replacement);
    }
    EXPECT_EQ(with.Rules()[0]->replacement, u"color");
    // Empty optional fields take their defaults.
    EXPECT_TRUE(with.Rules()[1]->firstExactCase);
    EXPECT_FALSE(with.Rules()[1]->firstWholeWord);
    EXPECT_EQ(with.Rules()[1]->editType, 1);
}

TEST(PrePostTranslateEditorTest, ColourRuleWithAndWithoutWholeWord) {
    const std::u16string sentence = u"The colour of colours, Colour.";
    EXPECT_EQ(PreEdit(Editor(kColour, 1), sentence), u"The color of colors, Colour.");
    EXPECT_EQ(PreEdit(Editor(kColourWholeWord, 1), sentence), u"The color of colours, Colour.");
    EXPECT_EQ(PreEdit(Editor(kColour, 1), u"No such word."), u"(unchanged)");
    // Without exact case the capital one is replaced too.
    EXPECT_EQ(PreEdit(Editor(u"1\t1\tcolour\t0\t0\t\t1\t0\t0\tcolor\n", 1), sentence),
              u"The color of colors, color.");
}

TEST(PrePostTranslateEditorTest, LinesWithBadRequiredFieldsAreRejected) {
    const struct {
        std::u16string line;
        int rules;
    } cases[] = {
        {u"1\t1\tabc\n", 0},                          // no editType
        {u"1\t2\tabc\t1\t0\t\t1\t0\t0\n", 0},         // 2 is not a flag
        {u"x\t1\tabc\t1\t0\t\t1\t0\t0\n", 0},         // number
        {u"1\t1\tabc\t1\t0\t\t1\t0\t-1\n", 0},        // editType
        {u"\r\n", 0},                                 // nothing but the line end
        {u"1\t1\tabc\t1\t0\t\t1\t0\t0\n", 1},
        {u"1\t1\tabc\t7\t0\tz\t1\tq\t0\n", 1},        // bad optional flags
        {u"1\t1\tabc\t1\t0\t\t1\t0\t0", 0},           // last line without a line feed
    };
    for (const auto& c : cases) {
        PrePostTranslateEditor editor;
        RuleLoadCounts counts;
        EXPECT_EQ(editor.LoadFromBytes(RuleFileBytes(c.line), &counts), c.rules) << c.line.size();
        EXPECT_EQ(counts.loaded, c.rules);
    }
    PrePostTranslateEditor editor;
    std::vector<std::string> traces;
    editor.SetTrace([&](const std::string& line) { traces.push_back(line); });
    editor.LoadFromBytes(RuleFileBytes(u"#\n1\t1\tabc\n"));
    EXPECT_EQ(traces, (std::vector<std::string>{"SKIP\tPPED_LoadEntries[line:1]\n",
                                                "ERROR\tPPED_LoadEntries/ReadUSEFParam[line:2]\n"}));
}

TEST(PrePostTranslateEditorTest, LastLineWithoutLineFeedIsIgnored) {
    PrePostTranslateEditor editor;
    EXPECT_EQ(editor.LoadFromBytes(RuleFileBytes(kColour + u"2\t1\tx\t1\t0\t\t1\t0\t0\ty")), 1);
    EXPECT_EQ(editor.Rules()[0]->firstPattern, u"colour");
}

TEST(PrePostTranslateEditorTest, StringFieldEscapes) {
    const auto editor = Editor(u"1\t1\ta\\_b\t1\t0\t\t1\t0\t0\ta\\qb\\\\\\n\n", 1);
    EXPECT_EQ(editor.Rules()[0]->firstPattern, u"a b");
    EXPECT_EQ(editor.Rules()[0]->replacement, u"aqb\\\n");
    EXPECT_EQ(PreEdit(editor, u"x a b y"), u"x aqb\\\n y");
}

TEST(PrePostTranslateEditorTest, EditTypes) {
    const std::u16string open = PrePostTranslateEditor::kOpenMarker;
    const std::u16string close = PrePostTranslateEditor::kCloseMarker;
    const struct {
        std::u16string rules, sentence, edited;
    } cases[] = {
        {u"1\t1\tvery \t1\t0\t\t1\t0\t1\n", u"a very very big cat", u"a big cat"},
        {u"1\t1\tcat\t1\t0\t\t1\t0\t2\n", u"a cat, a cat", u"a " + open + u"cat" + close + u", a " +
                                                             open + u"cat" + close},
        {u"1\t1\tcolour\t1\t0\t\t1\t0\t3\tcolor\n", u"colour", open + u"color" + close},
        // With a second pattern the edit falls on it, after the first.
        {u"1\t1\tthe\t1\t0\tcat\t1\t0\t0\tdog\n", u"cat the cat and cat", u"cat the dog and cat"},
        {u"1\t1\tthe\t1\t0\tcow\t1\t0\t0\tdog\n", u"the cat", u"(unchanged)"},
        // A disabled rule and one of an unknown type change nothing, and the
        // rules after them still apply.
        {u"1\t0\tcat\t1\t0\t\t1\t0\t0\tdog\n2\t1\tcat\t1\t0\t\t1\t0\t5\tcow\n"
         u"3\t1\ta\t1\t1\t\t1\t0\t0\tthe\n",
         u"a cat", u"the cat"},
        {u"1\t1\tcat\t1\t0\t\t1\t0\t5\tdog\n", u"a cat", u"(unchanged)"},
        // A replacement that holds its pattern is not edited again.
        {u"1\t1\ta\t1\t0\t\t1\t0\t0\taa\n", u"a-a", u"aa-aa"},
    };
    for (const auto& c : cases) {
        const auto editor = Editor(c.rules, static_cast<int>(std::count(c.rules.begin(),
                                                                         c.rules.end(), u'\n')));
        EXPECT_EQ(PreEdit(editor, c.sentence), c.edited) << c.rules.size();
    }
}

TEST(PrePostTranslateEditorTest, MarkingItsOwnOutputAddsNoSecondMarkers) {
    const struct {
        std::u16string open, close, pattern;
    } markers[] = {
        {PrePostTranslateEditor::kOpenMarker, PrePostTranslateEditor::kCloseMarker, u"cat"},
        {u"", u"]", u"cat"},
        {u"[", u"", u"cat"},
        {u"", u"", u"cat"},
        {u"[cat", u"]", u"cat"},
        {u"[", u"cat]", u"cat"},
        {u"cat", u"cat", u"cat"},
        {u"<a", u"a>", u"a"},
        {u"[", u"]", u"["},
    };
    const std::u16string sentences[] = {u"cat", u"a cat and a cat.", u"catcat", u"[cat]",
                                        u"no match", u"a<a a>a"};
    for (const auto& m : markers) {
        PrePostTranslateEditor editor;
        ASSERT_EQ(editor.LoadFromBytes(RuleFileBytes(u"1\t1\t" + m.pattern + u"\t1\t0\t\t1\t0\t2\n")),
                  1);
        editor.SetMarkers(m.open, m.close);
        for (const std::u16string& sentence : sentences) {
            std::u16string once(sentence), twice;
            editor.ApplyPreEditRules(sentence, once);
            twice = once;
            editor.ApplyPreEditRules(once, twice);
            EXPECT_EQ(twice, once) << std::string(m.open.begin(), m.open.end()) << " "
                                   << std::string(sentence.begin(), sentence.end());
        }
    }
    // The plain case, spelled out.
    const auto editor = Editor(u"1\t1\tcat\t1\t0\t\t1\t0\t2\n", 1);
    const std::u16string marked = PreEdit(editor, u"a cat");
    EXPECT_EQ(marked, u"a \u30FB\u3010cat\u30FB\u3011");
    EXPECT_EQ(PreEdit(editor, marked), marked);
}

TEST(PrePostTranslateEditorTest, EditingStopsAtItsLimit) {
    // Each rule multiplies the text; together they would grow it without end.
    std::u16string rules;
    for (int i = 0; i < 30; ++i) rules += u"1\t1\ta\t1\t0\t\t1\t0\t0\taaaaaaaa\n";
    auto editor = Editor(rules, 30);
    const std::u16string sentence(100, u'a');
    const std::u16string edited = PreEdit(editor, sentence);
    EXPECT_GT(edited.size(), sentence.size());
    EXPECT_LE(edited.size(), PrePostTranslateEditor::EditLimit(sentence.size()));
    std::u16string post;
    ASSERT_EQ(editor.LoadFromBytes(RuleFileBytes(u"1\t1\t\t1\t0\ta\t1\t0\t0\taaaaaaaa\n")), 1);
    EXPECT_TRUE(editor.ApplyPostEditRules(u"", sentence, post));
    EXPECT_LE(post.size(), PrePostTranslateEditor::EditLimit(sentence.size()));
}

TEST(PrePostTranslateEditorTest, PostEditFollowsTheSourceOccurrences) {
    const struct {
        std::u16string rules, source, translation, edited;
    } cases[] = {
        {u"1\t1\tA\t1\t0\tX\t1\t0\t0\tY\n", u"A and A", u"XXX", u"YYX"},
        {u"1\t1\tA\t1\t0\tX\t1\t0\t0\tY\n", u"A", u"XXX", u"YXX"},
        {u"1\t1\tA\t1\t0\tX\t1\t0\t0\tY\n", u"B", u"XXX", u"(unchanged)"},
        {u"1\t1\tA\t1\t0\tX\t1\t0\t1\t\n", u"AAA", u"aXbXcX", u"abc"},
        {u"1\t1\t\t1\t0\tX\t1\t0\t0\tYX\n", u"", u"XX", u"YXYX"},
        // A rule without a second pattern, or of another type, edits nothing.
        {u"1\t1\tA\t1\t0\t\t1\t0\t0\tY\n", u"A", u"A", u"(unchanged)"},
        {u"1\t1\t\t1\t0\tX\t1\t0\t2\tY\n2\t1\t\t1\t0\tZ\t1\t0\t0\tW\n", u"", u"XZ", u"XW"},
    };
    for (const auto& c : cases) {
        PrePostTranslateEditor editor;
        editor.LoadFromBytes(RuleFileBytes(c.rules));
        std::u16string edited = u"(unchanged)";
        const bool matched = editor.ApplyPostEditRules(c.source, c.translation, edited);
        EXPECT_EQ(edited, c.edited) << c.rules.size();
        EXPECT_EQ(matched, c.edited != u"(unchanged)");
    }
}

}  // namespace
}  // namespace pennaro
