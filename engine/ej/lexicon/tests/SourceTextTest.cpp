/*
 * Tests the text that a fine part of speech and its paraphrases give back. A fixture adds an entry
 * with one fine part of speech to a temporary dictionary, and the tests read the result through
 * the getters. Category codes and Japanese part-of-speech positions are looked up by name, so the
 * expectations do not depend on where a name stands in its list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

// An unknown name records a failure but does not stop the test, so the negative code still reaches
// the caller.
int Category(const char* name) {
    const int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << name;
    return code;
}

// The list ends with a null pointer. The position of the first match is the value that
// SetTargetPOS takes.
int JapaneseCategory(const char* name) {
    const char* const* names = JapaneseCategoryNames();
    for (int i = 0; names[i]; ++i) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    ADD_FAILURE() << name;
    return -1;
}

class SourceText : public ::testing::Test {
protected:
    // Each call adds one more entry, even for a headword already used. The strings are copied
    // without a length check, so they must fit their fields.
    FinePOS_EX Make(const char* headword, int category, const char* particle,
                    const char* preposition) {
        FinePOS_EX fp = dictionary.AddEntry(headword).AddFinePOS();
        fp.SetPOS(category);
        FeatureStrings strings;
        std::strcpy(strings.Field(0), "base");
        std::strcpy(strings.Field(1), particle);
        std::strcpy(strings.Field(2), preposition);
        fp.SetFeatureStrings(strings);
        return fp;
    }

    // Googletest builds a new fixture object for each test, so entries never carry over from one
    // test to another.
    Dictionary_EX dictionary = MakeTemporaryDictionary();
};

TEST_F(SourceText, VerbsAndPrepositionalAdjectivesShowTheirParticles) {
    // The expected text is headword, particle, preposition, with an underscore shown as a space:
    // "come" with "come_up" gives "come come up". The ADJ03 row leaves out its "to" and the noun
    // row its "up", so the category decides what is shown.
    const struct {
        const char* headword;
        int category;
        const char* particle;
        const char* preposition;
        std::u16string expected;
    } cases[] = {
        {"look", Category("VT01"), "after", "", u"look after"},
        {"look", Category("VT01"), "", "", u"look"},
        {"put", Category("VT01"), "up", "with", u"put up with"},
        {"come", Category("VI01"), "come_up", "", u"come come up"},
        {"afraid", Category("ADJ05"), "", "of", u"afraid of"},
        {"fond", Category("ADJ04"), "", "of", u"fond of"},
        {"keen", Category("ADJ06"), "on", "", u"keen on"},
        {"able", Category("ADJ03"), "", "to", u"able"},
        {"book", Category("N"), "up", "", u"book"},
        {"x", kCategoryNameCount, "up", "", u"x"},          // no category name
        {"x", kFirstUnlistedCategory, "up", "", u"x"},
        {"\x83\x41", Category("VT01"), "", "", u"\u30a2"},  // the headword is Shift-JIS
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Make(c.headword, c.category, c.particle, c.preposition).GetSourceText(),
                  c.expected)
            << c.headword << " " << c.category;
    }
}

TEST_F(SourceText, CategoryCodeIsTheNameOfThePOSCode) {
    EXPECT_EQ(Make("go", Category("VI01"), "", "").GetCategoryCode(), "VI01");
    // Code 0 has a name of its own in the list, while a negative code gives an empty string.
    EXPECT_EQ(Make("go", 0, "", "").GetCategoryCode(), "<<BAD>>");
    EXPECT_EQ(Make("go", -5, "", "").GetCategoryCode(), "");
}

TEST_F(SourceText, ListedTargetTextUsesTheOwningFinePOSCategory) {
    FinePOS_EX noun = Make("book", Category("N"), "", "");
    Paraphrase_EX pp = noun.AddParaphrase();
    pp.SetTargetText("hoN");
    pp.SetTargetPOS(JapaneseCategory("N"));
    EXPECT_EQ(pp.GetListedTargetText(), "\x82\xd9\x82\xf1");  // ほん

    // A member of another category lists its leader's paraphrase the same way.
    FinePOS_EX member = Make("books", Category("VT01"), "", "");
    // The member gets no paraphrase itself, so the one read below can only come from the noun it
    // follows.
    member.SetCFLeader(noun);
    auto listed = member.GetParaphrases();
    EXPECT_EQ(listed.Current().GetListedTargetText(), "\x82\xd9\x82\xf1");

    // Only the target text changes here and the part of speech stays N, so the empty result is due
    // to the text.
    pp.SetTargetText("xxbook");
    EXPECT_EQ(pp.GetListedTargetText(), "");
}

TEST_F(SourceText, ListedTargetTextOfAVerb) {
    FinePOS_EX verb = Make("write", Category("VT01"), "", "");
    Paraphrase_EX pp = verb.AddParaphrase();
    // The stem stops at its consonant, and the listed form supplies the ending: "kak" with VCk is
    // read as "kaku".
    pp.SetTargetText("kak");
    pp.SetTargetPOS(JapaneseCategory("VCk"));
    EXPECT_EQ(pp.GetListedTargetText(), "\x82\xa9\x82\xad");  // かく
}

}  // namespace
}  // namespace pennaro
