/*
 * Checks how the Japanese particle in front of a verb follows the choice of another translation. A
 * particle is first read from the case frame in a dictionary note, then put into the sentence in
 * place of the old one, and the text spans of the alignment are moved to fit. All sentence tests
 * start from one fixture, a ten-character sentence with three aligned words, and compare both the
 * text and the spans, since an edit that updated only one of them would leave the alignment
 * pointing at the wrong characters.
 */
#include "engine/ej/alternates/CaseParticle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"

namespace pennaro {
namespace {

using test::ChoiceDictionary;
using test::JapaneseCode;

// A group counts only if it has a particle after = or +, set off by a space or colon, and one of
// the roles PostP, Acc, Nom or Gen. Angle brackets allow a particle of several words. With two
// good groups the last decides, so wo followed by ni gives "ni"; a malformed group ends the
// reading but keeps what was found before it.
TEST(ExtractCaseParticle, Table) {
    const struct {
        const char* note;
        const char* particle;
    } cases[] = {
        {"(NP =ni :PostP)", "ni"},
        {"(NP =<kara> :PostP)", "kara"},
        {"(NP =ni :Foo)", ""},
        {"(NP =wo :Acc)", "wo"},
        {"(NP =ga :Nom)", "ga"},
        {"(NP =no :Gen)", "no"},
        {"(NP +de :PostP)", "de"},
        {"(NP =<to issyoni> :PostP)", "to issyoni"},
        {"  (NP =ni :  PostP)", "ni"},
        {"(NP:=ni :PostP)", "ni"},
        // The last group is the case frame, unless it is a preposition group.
        {"(NP =wo :Acc) (NP =ni :PostP)", "ni"},
        {"(NP =ni :PostP) (DEL03 := PREP)", "ni"},
        {"(NP =ni :PostP) (DEL03 PREP)", "ni"},
        {"(NP =ni :PostP)(DEL03:=PREP)", "ni"},
        {"(NP =ni :PostP) (  DEL03 : = PREP )", "ni"},
        // Reading stops at anything but a group.
        {"(NP =ni :PostP) x (NP =wo :Acc)", "ni"},
        {"(NP =ni :PostP) (NP =wo :Acc", "ni"},
        // Nothing to read.
        {"", ""},
        {"(DEL03 := PREP)", ""},
        {"  (DEL03 := PREP)  ", ""},
        {"no groups here", ""},
        {"(NP =wo :Acc", ""},
        {"(NP ni :PostP)", ""},      // no = or +
        {"(NP =<kara :PostP)", ""},  // unclosed <
        {"(NP =ni PostP)", ""},      // no role
        {"(NP =ni :PostPx)", ""},
        {"(NP)", ""},
        {"()", ""},
        {"(", ""},
        {"(NP=ni:PostP)", ""},     // = is no separator: no particle part
        {"(DEL03 := PREPX)", ""},  // not a preposition group, and no case frame
    };
    // An empty result stands for "no particle", whatever the reason, so callers cannot tell a
    // missing case frame from a broken one.
    for (const auto& c : cases) EXPECT_EQ(ExtractCaseParticle(c.note), c.particle) << c.note;
}

// 手紙を書いたので寝た: 手紙 (0,2), 書いた (3,3), 寝た (8,2).
struct SentenceFixture {
    std::u16string sentence = u"手紙を書いたので寝た";
    SentenceAlignment alignment;
    // Index of the alignment entry for 書いた, the word whose particle is adjusted.
    static constexpr std::size_t kVerb = 1;

    // The defaults describe a case where an adjustment is possible: を before a verb whose source
    // category is VT01. Tests change one argument at a time to break one condition.
    explicit SentenceFixture(std::u16string_view particle = u"を", std::string_view wordPOS = "VCk",
                             std::string_view sourceCategory = "VT01") {
        if (particle != u"を") sentence.replace(2, 1, particle);
        // The spans below are written for a particle of one character. With から the shift is 1, so
        // the verb starts at 4 and 寝た at 9.
        const std::uint32_t shift = static_cast<std::uint32_t>(particle.size()) - 1;
        alignment.entries.resize(3);
        alignment.entries[0].targetSpans = {{0, 2}};
        alignment.entries[0].SetTargetPOS(JapaneseCode("N"));
        alignment.entries[1].targetSpans = {{3 + shift, 3}};
        alignment.entries[1].SetTargetPOS(JapaneseCode(wordPOS));
        // The entry stores a POS code, so the category name goes through its index first.
        alignment.entries[1].SetSourcePOS(
            static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName(sourceCategory))));
        alignment.entries[2].targetSpans = {{8 + shift, 2}};
    }
    // Returns the first span of each entry with its length, not just the start. An entry without
    // spans must not be present, since front() on an empty list is undefined.
    std::vector<TextSpan> Starts() const {
        std::vector<TextSpan> spans;
        for (const auto& e : alignment.entries) spans.push_back(e.targetSpans.front());
        return spans;
    }
};

struct Alternatives {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // choices below are created by calls on it.
    ChoiceDictionary dictionary;
    TranslationChoice plain = dictionary.Add("write", "VT01", "書k", "VCk");
    TranslationChoice ni = dictionary.Add("write", "VT01", "記k", "VCk", "(NP =ni :PostP)");
    TranslationChoice kara = dictionary.Add("write", "VT01", "写s", "VCs", "(NP =<kara> :PostP)");
    // Left out of All() because it is a noun; a test uses it as a choice whose part of speech does
    // not fit the verb.
    TranslationChoice noun = dictionary.Add("write", "N", "記述", "N", "(NP =ni :PostP)");
    std::vector<TranslationChoice> All() const { return {plain, ni, kara}; }
};

// Replacing を by から makes the sentence one character longer, so the verb moves from 3 to 4 and 寝た
// from 8 to 9, while the noun before the particle stays at 0. Going back from から to を undoes
// exactly that.
TEST(AdjustParticleForChoice, PutsTheChosenParticleAndMovesTheSpans) {
    Alternatives alternatives;
    const struct {
        const char* why;
        // What stands in the sentence before the call, not what the choice asks for.
        std::u16string_view particle;
        const TranslationChoice* chosen;
        std::u16string_view expected;
        std::vector<TextSpan> spans;
    } cases[] = {
        {"ni for wo: one kana each, nothing moves",
         u"を",
         &alternatives.ni,
         u"手紙に書いたので寝た",
         {{0, 2}, {3, 3}, {8, 2}}},
        {"kara for wo: the later spans move by one",
         u"を",
         &alternatives.kara,
         u"手紙から書いたので寝た",
         {{0, 2}, {4, 3}, {9, 2}}},
        {"a choice without particle restores wo",
         u"に",
         &alternatives.plain,
         u"手紙を書いたので寝た",
         {{0, 2}, {3, 3}, {8, 2}}},
        {"kara for ni",
         u"に",
         &alternatives.kara,
         u"手紙から書いたので寝た",
         {{0, 2}, {4, 3}, {9, 2}}},
        {"wo restored for kara, the spans move back",
         u"から",
         &alternatives.plain,
         u"手紙を書いたので寝た",
         {{0, 2}, {3, 3}, {8, 2}}},
    };
    for (const auto& c : cases) {
        // A new fixture for each row, because the call edits both the sentence and the alignment
        // in place.
        SentenceFixture s(c.particle);
        EXPECT_TRUE(AdjustParticleForChoice(*c.chosen, alternatives.All(), s.alignment,
                                            SentenceFixture::kVerb, s.sentence))
            << c.why;
        EXPECT_EQ(s.sentence, c.expected) << c.why;
        EXPECT_EQ(s.Starts(), c.spans) << c.why;
    }
}

// The return value false goes with an untouched sentence and untouched spans. This covers words
// and categories that take no particle as well as a choice that wants the particle already there.
// In the last row で is neither を nor a particle of one of the alternatives, so it is not taken for
// one to replace.
TEST(AdjustParticleForChoice, LeavesTheSentenceAlone) {
    Alternatives alternatives;
    const struct {
        const char* why;
        std::u16string_view particle;
        const char* wordPOS;
        const char* sourceCategory;
        const TranslationChoice* chosen;
    } cases[] = {
        {"a noun", u"を", "N", "VT01", &alternatives.ni},
        {"an adverb", u"を", "ADV", "VT01", &alternatives.ni},
        {"a category that takes no particle", u"を", "VCk", "VT02", &alternatives.ni},
        {"a noun category", u"を", "VCk", "N", &alternatives.ni},
        {"a choice of another part of speech", u"を", "VCk", "VT01", &alternatives.noun},
        {"the same particle", u"に", "VCk", "VT01", &alternatives.ni},
        {"wo for wo", u"を", "VCk", "VT01", &alternatives.plain},
        {"no known particle before the word", u"で", "VCk", "VT01", &alternatives.ni},
    };
    for (const auto& c : cases) {
        SentenceFixture s(c.particle, c.wordPOS, c.sourceCategory);
        const std::u16string sentence = s.sentence;
        const auto spans = s.Starts();
        EXPECT_FALSE(AdjustParticleForChoice(*c.chosen, alternatives.All(), s.alignment,
                                             SentenceFixture::kVerb, s.sentence))
            << c.why;
        EXPECT_EQ(s.sentence, sentence) << c.why;
        EXPECT_EQ(s.Starts(), spans) << c.why;
    }
}

TEST(AdjustParticleForChoice, AWordOutsideTheSentenceChangesNothing) {
    Alternatives alternatives;
    // The sentence has 10 characters. The first two spans start beyond its end, and the third
    // starts at 0, where there is no room for a particle before the word.
    for (TextSpan span : {TextSpan{40, 3}, TextSpan{11, 0}, TextSpan{0, 3}}) {
        SentenceFixture s;
        s.alignment.entries[1].targetSpans = {span};
        EXPECT_FALSE(AdjustParticleForChoice(alternatives.ni, alternatives.All(), s.alignment,
                                             SentenceFixture::kVerb, s.sentence));
        EXPECT_EQ(s.sentence, u"手紙を書いたので寝た");
    }
    SentenceFixture s;
    // An entry may have no span at all, and the index 3 used at the end equals the number of
    // entries, one past the last.
    s.alignment.entries[1].targetSpans.clear();
    EXPECT_FALSE(AdjustParticleForChoice(alternatives.ni, alternatives.All(), s.alignment,
                                         SentenceFixture::kVerb, s.sentence));
    EXPECT_FALSE(
        AdjustParticleForChoice(alternatives.ni, alternatives.All(), s.alignment, 3, s.sentence));
}

// The old particle must stand directly before the word, and the word must lie wholly inside the
// sentence: {3, 8} would end at 11 of 10 and is refused. For a word at 1, "kara" would need two
// characters where only one precedes.
TEST(ReplaceParticle, Table) {
    const struct {
        const char* why;
        // Particles are given in Latin letters, while the sentence holds them in kana.
        const char* oldParticle;
        const char* newParticle;
        TextSpan word;
        std::u16string_view expected;
    } cases[] = {
        {"replaced", "wo", "ni", {3, 3}, u"手紙に書いたので寝た"},
        {"longer", "wo", "kara", {3, 3}, u"手紙から書いたので寝た"},
        {"not in front of the word", "wo", "ni", {4, 2}, u"手紙を書いたので寝た"},
        {"another particle there", "ni", "wo", {3, 3}, u"手紙を書いたので寝た"},
        {"before the sentence", "wo", "ni", {0, 2}, u"手紙を書いたので寝た"},
        {"longer than what precedes", "kara", "wo", {1, 2}, u"手紙を書いたので寝た"},
        {"past the end", "wo", "ni", {11, 1}, u"手紙を書いたので寝た"},
        {"reaching past the end", "wo", "ni", {3, 8}, u"手紙を書いたので寝た"},
        {"empty old particle", "", "ni", {3, 3}, u"手紙を書いたので寝た"},
    };
    for (const auto& c : cases) {
        SentenceFixture s;
        s.alignment.entries[1].targetSpans = {c.word};
        ReplaceParticle(c.oldParticle, c.newParticle, s.alignment, SentenceFixture::kVerb,
                        s.sentence);
        EXPECT_EQ(s.sentence, c.expected) << c.why;
    }
}

TEST(ReplaceParticle, SpansFollowTheEdit) {
    SentenceFixture s(u"から");
    // A span that holds the particle itself, and one that holds it with the noun.
    s.alignment.entries.resize(5);
    // The spans are {2, 2} for から alone and {0, 4} for 手紙から. They overlap the edited text, so
    // their length has to change and not their start.
    s.alignment.entries[3].targetSpans = {{2, 2}};
    s.alignment.entries[4].targetSpans = {{0, 4}};
    ASSERT_TRUE(ReplaceParticle("kara", "wo", s.alignment, SentenceFixture::kVerb, s.sentence));
    EXPECT_EQ(s.sentence, u"手紙を書いたので寝た");
    // から becomes を, one character shorter: the words after it move back by one, and the two spans
    // that contain it shrink to {2, 1} and {0, 3}.
    EXPECT_EQ(s.Starts(), (std::vector<TextSpan>{{0, 2}, {3, 3}, {8, 2}, {2, 1}, {0, 3}}));
    // No span may reach beyond the shortened sentence; 寝た now ends exactly at 10, so a span left
    // unmoved would fail here.
    for (const auto& entry : s.alignment.entries)
        for (const TextSpan& span : entry.targetSpans)
            EXPECT_LE(span.start + span.length, s.sentence.size());
}

}  // namespace
}  // namespace pennaro
