#include "engine/ej/entry/KeptRuns.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

TEST(KeptRuns, CharactersWithoutACodePageFormAndJapaneseAreKept) {
    struct Case {
        const char* name;
        char16_t c;
        bool kept;
    } cases[] = {
        {"letter", u'a', false},       {"question mark", u'?', false}, {"e acute", u'\u00E9', false},
        {"em dash", u'\u2014', false}, {"cyrillic", u'\u043A', false},  {"replacement", u'\uFFFD', true},
        {"hiragana", u'\u3053', true}, {"kanji", u'\u672C', true},      {"surrogate", u'\xD83C', true},
        {"hangul", u'\uAC00', true},   {"full-width A", u'\uFF21', false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsKeptCharacter(c.c), c.kept) << c.name;
}

TEST(KeptRuns, RunsBecomePlaceholdersAndComeBack) {
    struct Case {
        const char* name;
        std::u16string line;
        std::u16string withPlaceholders;
        std::size_t runs;
        bool nothingToTranslate;
    } cases[] = {
        {"plain English", u"I read a book.", u"I read a book.", 0, false},
        {"an emoji", u"I like \U0001F363.", u"I like Zq1x.", 1, false},
        {"two runs", u"\u3053\u3093 and \uFFFD!", u"Zq1x and Zq2x!", 2, false},
        {"a run touching a word", u"abc\u5BFFdef", u"abc Zq1x def", 1, false},
        {"the prefix is taken", u"Zq \U0001F363", u"Zq Qz1x", 1, false},
        {"only Japanese", u"\u3053\u3093\u306B\u3061\u306F\u3002", u"Zq1x", 1, true},
        {"empty", u"", u"", 0, false},
        {"a known Japanese word stays", u"I read the \u672C.", u"I read the \u672C.", 0, false},
        {"other scripts split by blanks are one run", u"It is \U0001F600 \U0001F363  \uFFFD.",
         u"It is Zq1x.", 1, false},
        {"Japanese beside them is a run of its own", u"\U0001F363 \u3053\u3093 \uFFFD", u"Zq1x Zq2x Zq3x", 3, true},
    };
    const auto known = [](const std::u16string& run) { return run == u"\u672C"; };
    for (const Case& c : cases) {
        const KeptLine kept = KeepRuns(c.line, known);
        EXPECT_EQ(kept.text, c.withPlaceholders) << c.name;
        EXPECT_EQ(kept.runs.size(), c.runs) << c.name;
        EXPECT_EQ(kept.nothingToTranslate, c.nothingToTranslate) << c.name;
        std::u16string back = kept.text;
        std::vector<AlignmentRecord> none;
        RestoreRuns(back, kept.runs, none, true);
        if (c.name != std::string("a run touching a word")) {
            EXPECT_EQ(back, c.line) << c.name;
        }
    }
}

TEST(KeptRuns, RestoringMovesTheAlignment) {
    const KeptLine kept = KeepRuns(u"I like \U0001F363 and \u3053\u3093.");
    ASSERT_EQ(kept.text, u"I like Zq1x and Zq2x.");
    // A target "Zq1x ga suki Zq2x": records for each placeholder and one after.
    std::u16string target = u"Zq1x\u304C\u597D\u304D Zq2x!";
    std::vector<AlignmentRecord> alignment(3);
    alignment[0].targetStart = 0, alignment[0].targetLength = 4;
    alignment[1].targetStart = 8, alignment[1].targetLength = 4;
    alignment[2].targetStart = 12, alignment[2].targetLength = 1;
    RestoreRuns(target, kept.runs, alignment, true);
    EXPECT_EQ(target, u"\U0001F363\u304C\u597D\u304D \u3053\u3093!");
    EXPECT_EQ(alignment[0].targetLength, 2);  // the emoji is two UTF-16 units
    EXPECT_EQ(alignment[1].targetStart, 6);
    EXPECT_EQ(alignment[1].targetLength, 2);
    EXPECT_EQ(alignment[2].targetStart, 8);
}

TEST(KeptRuns, AFoldedWordThatCameOutAsItselfGetsItsLettersBack) {
    const std::u16string source = u"He said pla\u00EEt.";
    std::u16string text = u"\u5F7C\u306F{plait}\u3068\u8A00\u3063\u305F\u3002";
    std::vector<AlignmentRecord> alignment(2);
    alignment[0].sourceStart = 8, alignment[0].sourceLength = 5;  // plaît
    alignment[0].targetStart = 2, alignment[0].targetLength = 7;  // {plait}
    alignment[1].sourceStart = 0, alignment[1].sourceLength = 2;  // He: translated
    alignment[1].targetStart = 0, alignment[1].targetLength = 2;
    RestoreFoldedWords(text, source, alignment);
    EXPECT_EQ(text, u"\u5F7C\u306F{pla\u00EEt}\u3068\u8A00\u3063\u305F\u3002");
    // A translated word is left alone.
    std::u16string translated = u"\u5F7C";
    std::vector<AlignmentRecord> one(1);
    one[0].sourceStart = 8, one[0].sourceLength = 5, one[0].targetStart = 0, one[0].targetLength = 1;
    RestoreFoldedWords(translated, source, one);
    EXPECT_EQ(translated, u"\u5F7C");
}

}  // namespace
}  // namespace pennaro
