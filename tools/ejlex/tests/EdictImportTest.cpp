#include "tools/ejlex/EdictImport.h"

#include <gtest/gtest.h>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/TargetText.h"

#include <sstream>

#include "tools/ejlex/tests/ImportFixture.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::Utf8;

class EdictImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        edict_ = testing::FixtureEdict();
        wordnet_ = testing::FixtureWordNet();
        std::istringstream atoms("noun.person\thuman\nnoun.communication\tcommunication\n");
        atoms_ = ReadLexFileAtoms(atoms);
        EdictImport import(wordnet_, atoms_);
        import.Import(edict_.entries, lexicon_);
        stats_ = import.Stats();
    }

    // The targets of a headword's leader under a category, in kana-less UTF-8.
    std::vector<std::string> Targets(const std::string& headword, const std::string& category) {
        std::vector<std::string> out;
        if (const LexFinePOS* fp = lexicon_.FindLeader(headword, category))
            for (const auto& p : fp->paraphrases) out.push_back(Utf8(p.target));
        return out;
    }
    std::vector<std::string> TargetPOSes(const std::string& headword, const std::string& category) {
        std::vector<std::string> out;
        if (const LexFinePOS* fp = lexicon_.FindLeader(headword, category))
            for (const auto& p : fp->paraphrases)
                out.push_back(GetJapaneseCategoryName(p.targetPOS));
        return out;
    }

    EdictReadResult edict_;
    WordNet wordnet_;
    std::map<std::string, std::string> atoms_;
    Lexicon lexicon_;
    ImportStats stats_;
};

TEST_F(EdictImportTest, RanksCommonPlainShortTranslationsFirstAndCapsThem) {
    // 本 and 書籍 are common (the shorter first); 冊子 and ブック are not; 御本
    // is honorific. Three are kept.
    EXPECT_EQ(Targets("book", "N"), (std::vector<std::string>{"本", "書籍", "冊子"}));
    EXPECT_EQ(stats_.capped, 2u);
    const LexFinePOS* book = lexicon_.FindLeader("book", "N");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->paraphrases[0].weight, 0);
    EXPECT_LT(book->paraphrases[1].weight, book->paraphrases[0].weight);
    EXPECT_EQ(book->features[0], "SSSC1101110M0__");
}

TEST(EdictImportWeights, TheRarerPartsOfSpeechOfAWordAreWeighedDown) {
    struct Case {
        const char* counts;  // sense counts of study in tagged text
        int noun, verb;      // the fine part of speech weights expected
    };
    const Case cases[] = {
        {"study%1:09:00:: 1 10\nstudy%2:31:00:: 1 40\n", EdictImport::kRareCategoryWeight, 0},
        {"study%1:09:00:: 1 30\nstudy%2:31:00:: 1 40\n", EdictImport::kCloseCategoryWeight, 0},
        {"study%1:09:00:: 1 50\nstudy%1:04:00:: 2 5\nstudy%2:31:00:: 1 40\n", 0,
         EdictImport::kCloseCategoryWeight},
        {"study%1:09:00:: 1 90\nstudy%2:31:00:: 1 40\n", 0, EdictImport::kRareCategoryWeight},
        {"", 0, 0},  // nothing known: no order
    };
    EdictReadResult edict = testing::FixtureEdict();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        WordNet wordnet = testing::FixtureWordNet();
        std::istringstream counts(c.counts);
        wordnet.ReadSenseCounts(counts);
        std::map<std::string, std::string> atoms;
        Lexicon lexicon;
        EdictImport(wordnet, atoms).Import(edict.entries, lexicon);
        ASSERT_TRUE(lexicon.FindLeader("study", "N"));
        ASSERT_TRUE(lexicon.FindLeader("study", "VT01"));
        EXPECT_EQ(lexicon.FindLeader("study", "N")->weight, c.noun);
        EXPECT_EQ(lexicon.FindLeader("study", "VT01")->weight, c.verb);
        // A word of one part of speech is not weighed.
        EXPECT_EQ(lexicon.FindLeader("person", "N")->weight, 0);
    }
}

// The first translations of some words when EDICT holds the given entries
// (after a header line).
std::vector<std::string> FirstTargets(const std::string& edictLines,
                                      const std::vector<std::pair<std::string, std::string>>& words) {
    std::istringstream in(testing::EucJp("　？？？ /EDICT/\n" + edictLines));
    EdictReadResult edict = ReadEdict(in);
    WordNet wordnet = testing::FixtureWordNet();
    std::map<std::string, std::string> atoms;
    Lexicon lexicon;
    EdictImport(wordnet, atoms).Import(edict.entries, lexicon);
    std::vector<std::string> out;
    for (const auto& [headword, category] : words) {
        const LexFinePOS* fp = lexicon.FindLeader(headword, category);
        out.push_back(fp && !fp->paraphrases.empty() ? Utf8(fp->paraphrases[0].target) : "");
    }
    return out;
}

TEST(EdictImportRanking, KanjiNotesDoNotHoldForAWordWrittenInKana) {
    // 珈琲 is ateji but the word is written コーヒー: it is the common word
    // and comes before the rarer compound glossed with a remark.
    EXPECT_EQ(FirstTargets("ブックブラウン /(n) (brown) book/\n"
                           "冊子 [ブック] /(ateji) (n) (uk) book (eng: book)/(P)/\n",
                           {{"book", "N"}}),
              (std::vector<std::string>{"ブック"}));
    // Written in its kanji, the note still marks it.
    EXPECT_EQ(FirstTargets("ブックブラウン /(n) (brown) book/\n"
                           "冊子 [ブック] /(ateji) (n) book/(P)/\n",
                           {{"book", "N"}}),
              (std::vector<std::string>{"ブックブラウン"}));
}

TEST(EdictImportRanking, ALoanwordComesAfterAnEquallyAptNativeWord) {
    // Both common, both the first gloss of their first sense: the native word
    // first, however long.
    EXPECT_EQ(FirstTargets("ドッグ /(n) dog/(P)/\n飼い犬 [かいいぬ] /(n) dog/(P)/\n", {{"dog", "N"}}),
              (std::vector<std::string>{"飼i犬"}));
    // A loanword that is the better match still comes first.
    EXPECT_EQ(FirstTargets("ドッグ /(n) dog/(P)/\n犬 [いぬ] /(n) (1) spy/(n) (2) dog/(P)/\n",
                           {{"dog", "N"}}),
              (std::vector<std::string>{"ドッグ"}));
}

TEST(EdictImportRanking, ASingleLetterIsNoHeadword) {
    // The letter Ａ would make a noun of the article a.
    EXPECT_EQ(FirstTargets("Ａ /(n) a/(P)/\nブック /(n) book/\n", {{"a", "N"}, {"book", "N"}}),
              (std::vector<std::string>{"", "ブック"}));
}

TEST(EdictImportRanking, OfTwoEqualSpellingsTheOneInFamiliarCharactersComesFirst) {
    const std::string spellings =
        "往く [いく] /(v5k-s,vi) (1) to go/(P)/\n"
        "行く [いく] /(v5k-s,vi) (1) to go/(P)/\n";
    // 行 is written in more common words than 往...
    EXPECT_EQ(FirstTargets(spellings + "行為 [こうい] /(n) act/(P)/\n銀行 [ぎんこう] /(n) bank/(P)/\n",
                           {{"go", "VI01"}}),
              (std::vector<std::string>{"行k"}));
    // ...uncommon words do not count, and otherwise the earlier entry wins.
    EXPECT_EQ(FirstTargets(spellings + "行為 [こうい] /(n) act/\n", {{"go", "VI01"}}),
              (std::vector<std::string>{"往k"}));
    EXPECT_EQ(FirstTargets(spellings + "往来 [おうらい] /(n) traffic/(P)/\n", {{"go", "VI01"}}),
              (std::vector<std::string>{"往k"}));
}

TEST_F(EdictImportTest, MapsPartsOfSpeechToJapaneseClasses) {
    EXPECT_EQ(Targets("go", "VI01"), (std::vector<std::string>{"行k"}));
    EXPECT_EQ(TargetPOSes("go", "VI01"), (std::vector<std::string>{"VCik"}));
    EXPECT_EQ(Targets("come", "VI01"), (std::vector<std::string>{"ku"}));  // 来る in kana
    EXPECT_EQ(TargetPOSes("come", "VI01"), (std::vector<std::string>{"Vku"}));
    EXPECT_EQ(Targets("beautiful", "ADJ"), (std::vector<std::string>{"美si"}));
    EXPECT_EQ(TargetPOSes("beautiful", "ADJ"), (std::vector<std::string>{"ADJ"}));
    EXPECT_EQ(Targets("quiet", "ADJ"), (std::vector<std::string>{"静ka"}));
    EXPECT_EQ(TargetPOSes("quiet", "ADJ"), (std::vector<std::string>{"NAna"}));
    // Pronouns are not imported: the core has them.
    EXPECT_EQ(lexicon_.entries.count("I"), 0u);
    EXPECT_EQ(lexicon_.entries.count("this"), 0u);
}

TEST_F(EdictImportTest, TransitivityFollowsEdictWithinWordNetsFrames) {
    // open takes both frame kinds: 開ける (vt) and 開く (vi) go their ways.
    EXPECT_EQ(Targets("open", "VT01"), (std::vector<std::string>{"開ke"}));
    EXPECT_EQ(Targets("open", "VI01"), (std::vector<std::string>{"開k"}));
    // go has intransitive frames only.
    EXPECT_EQ(lexicon_.FindLeader("go", "VT01"), nullptr);
}

TEST_F(EdictImportTest, KatakanaIsKept) {
    EXPECT_EQ(Targets("computer", "N"), (std::vector<std::string>{"コンピューター"}));
}

TEST_F(EdictImportTest, NounsMarkedVsAlsoBecomeVerbsInSu) {
    EXPECT_EQ(Targets("study", "N"), (std::vector<std::string>{"勉強"}));
    EXPECT_EQ(Targets("study", "VT01"), (std::vector<std::string>{"勉強su"}));
    EXPECT_EQ(TargetPOSes("study", "VT01"), (std::vector<std::string>{"Vsu"}));
    const LexFinePOS* fp = lexicon_.FindLeader("study", "VT01");
    ASSERT_TRUE(fp);
    EXPECT_EQ(Utf8(fp->paraphrases[0].source), "勉強する");
}

TEST_F(EdictImportTest, UsuallyKanaWordsAreWrittenFromTheirReading) {
    EXPECT_EQ(Targets("tail", "N"), (std::vector<std::string>{"o"}));
}

TEST_F(EdictImportTest, NounsCarryTheAtomOfTheirLexicographerFile) {
    const LexFinePOS* person = lexicon_.FindLeader("person", "N");
    ASSERT_TRUE(person);
    EXPECT_EQ(person->paraphrases[0].slots, "N human");
    // A file without an atom gives no slots.
    EXPECT_EQ(lexicon_.FindLeader("dog", "N")->paraphrases[0].slots, "");
}

TEST_F(EdictImportTest, EveryTargetConvertsBackToItsWord) {
    std::size_t checked = 0;
    for (const auto& [headword, entry] : lexicon_.entries)
        for (const auto& fp : entry.finePOSes)
            for (const auto& p : fp.paraphrases) {
                auto cls = JapaneseWordClassOf(GetJapaneseCategoryName(p.targetPOS));
                ASSERT_TRUE(cls);
                EXPECT_EQ(WordOfTargetText(p.target, *cls), p.source) << headword;
                ++checked;
            }
    EXPECT_GT(checked, 10u);
}

struct GlossCase {
    const char* gloss;
    EnglishKind kind;
    const char* headword;  // nullptr: none
    bool exact;
};

TEST(CleanGloss, WordsOfEachKind) {
    const GlossCase cases[] = {
        {"to go", EnglishKind::Verb, "go", true},
        {"to Go (somewhere)", EnglishKind::Verb, "go", false},
        {"go", EnglishKind::Verb, nullptr, false},
        {"book", EnglishKind::Noun, "book", true},
        {"Japan", EnglishKind::Noun, "Japan", true},
        {"(esp.) e-mail", EnglishKind::Noun, "e-mail", false},
        {"book of poems", EnglishKind::Noun, nullptr, false},
        {"to be in (a place)", EnglishKind::Verb, nullptr, false},
        {"3D", EnglishKind::Noun, nullptr, false},
        {"", EnglishKind::Noun, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gloss);
        auto g = CleanGloss(c.gloss, c.kind);
        if (!c.headword) {
            EXPECT_FALSE(g);
            continue;
        }
        ASSERT_TRUE(g);
        EXPECT_EQ(g->headword, c.headword);
        EXPECT_EQ(g->exact, c.exact);
    }
}

TEST(MapEdictPos, TagsOfTheDictionary) {
    const std::pair<const char*, const char*> cases[] = {
        {"v5k", "VCk"},     {"v5k-s", "VCik"}, {"v5u", "VCw"}, {"v5u-s", "VCww"}, {"v1", "VV"},
        {"vs-s", "Vsus"},   {"vz", "Vzu"},     {"vk", "Vku"},  {"v5r", "VCr"},    {"adj-i", "ADJ"},
        {"adj-na", "NAna"}, {"n", "N"},        {"adv", "ADV"}, {"vs", "Vsu"},
    };
    for (const auto& [tag, japanese] : cases) {
        auto m = MapEdictPos(tag);
        ASSERT_TRUE(m) << tag;
        EXPECT_STREQ(m->japanese, japanese) << tag;
    }
    EXPECT_TRUE(MapEdictPos("vs")->addSu);
    EXPECT_TRUE(MapEdictPos("vk")->inKana);
    EXPECT_FALSE(MapEdictPos("pn"));
    EXPECT_FALSE(MapEdictPos("exp"));
    EXPECT_FALSE(MapEdictPos("vt"));
}

TEST(LexFileAtoms, ShippedMapNamesBuiltInAtomsOnly) {
    std::istringstream in(
        "# comment\n"
        "noun.person\thuman\n");
    auto atoms = ReadLexFileAtoms(in);
    EXPECT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms["noun.person"], "human");
    EXPECT_EQ(LexFileName(18), "noun.person");
    EXPECT_EQ(LexFileName(44), "adj.ppl");
    EXPECT_EQ(LexFileName(45), "");
}

}  // namespace
}  // namespace pennaro
