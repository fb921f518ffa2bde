// The texts of words in the parse tree: translations, the surface-form
// marker, texts made up for senses without a translation, segment leaves
// and stretched spellings.
#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/parsetree/LexicalText.h"

namespace pennaro {
namespace {

int Cat(const char* name) {
    int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << name;
    return code;
}

TEST(SurfaceFormText, SpaceOnlyForSingleByteTextFollowedByMore) {
    EXPECT_EQ(SurfaceFormText("walks", "su-"), "{walks }su-");
    EXPECT_EQ(SurfaceFormText("walks", ""), "{walks}");
    EXPECT_EQ(SurfaceFormText("\x82\xa0", "su-"), "{\x82\xa0}su-");
}

class ChoiceTextTest : public ::testing::Test {
protected:
    Dictionary_EX dictionary = MakeTemporaryDictionary();

    std::pair<FinePOS_EX, Paraphrase_EX> Sense(const char* headword, const char* target, int form = 0) {
        FinePOS_EX fp = dictionary.AddEntry(headword).AddFinePOS();
        Paraphrase_EX p = fp.AddParaphrase();
        p.SetTargetText(target);
        p.SetTargetPOS(form);
        return {fp, p};
    }
};

TEST_F(ChoiceTextTest, TranslationWithItsFormAndPhraseText) {
    auto [fp, p] = Sense("dog", "inu", 77);
    p.SetParaphraseNote("note");
    LexicalText t = ChoiceText(fp, p, Cat("N"), "dog");
    EXPECT_EQ(t.text, "inu");
    EXPECT_EQ(t.form, 77);
    EXPECT_EQ(t.second, "note");
}

TEST_F(ChoiceTextTest, SurfaceFormMarker) {
    auto [fp, p] = Sense("walk", "zxqUSE_SURFACE_FORMsu-", 194);
    EXPECT_EQ(ChoiceText(fp, p, Cat("VI01"), "walks").text, "{walks }su-");
}

TEST_F(ChoiceTextTest, MadeUpTexts) {
    struct Case {
        const char* category;
        const char* text;
        int form;
    };
    const Case cases[] = {
        {"N", "{ blorf }", kFormNoun},
        {"ADJ", "{ blorf }", kFormAdjectiveNa},
        {"ADV", "{ blorf }-ni", kFormAdverb},
        {"PREP", "{ blorf }", 5},  // other categories keep the sense's form
    };
    for (const Case& c : cases) {
        auto [fp, p] = Sense("blorf", "", 5);
        LexicalText t = ChoiceText(fp, p, Cat(c.category), "blorf");
        EXPECT_EQ(t.text, c.text) << c.category;
        EXPECT_EQ(t.form, c.form) << c.category;
    }
}

TEST_F(ChoiceTextTest, VerbsTakeTheirFamilyLeadersHeadword) {
    auto [leader, lp] = Sense("blorf", "");
    auto [inflected, ip] = Sense("blorfed", "");
    inflected.SetCFLeader(leader);
    LexicalText t = ChoiceText(inflected, ip, Cat("VT01"), "blorfed");
    EXPECT_EQ(t.text, "{ blorf }su-");
    EXPECT_EQ(t.form, kFormVerbSu);
}

TEST(SegmentLeafText, ByCategory) {
    struct Case {
        const char* category;
        const char* text;
        int form;
    };
    const Case cases[] = {
        {"VT05", "run upsu-", kFormVerbSu},
        {"BE", "run upsu-", kFormVerbSu},
        {"ADV", "run upni", 9},
        {"N", "run up", kFormNoun},
        {"PREP", "run up", 9},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        int32_t form = 9;
        SetSegmentLeafText("run up", Cat(c.category), text, form);
        EXPECT_EQ(text, c.text) << c.category;
        EXPECT_EQ(form, c.form) << c.category;
    }
}

TEST(ElongatedSpelling, StretchedWordsOnly) {
    EXPECT_TRUE(IsElongatedSpelling("sooooo"));
    EXPECT_TRUE(IsElongatedSpelling("{sooooo}"));
    EXPECT_FALSE(IsElongatedSpelling("so"));
}

}  // namespace
}  // namespace pennaro
