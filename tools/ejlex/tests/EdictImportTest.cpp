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

TEST_F(EdictImportTest, RanksCommonPlainTranslationsFirstAndKeepsFive) {
    // 本 and 書籍 are common; 冊子 and ブック are not, and ブック is a
    // loanword; 御本 is honorific. Without word costs all five are kept.
    EXPECT_EQ(Targets("book", "N"),
              (std::vector<std::string>{"本", "書籍", "冊子", "ブック", "御本"}));
    EXPECT_EQ(stats_.capped, 0u);
    const LexFinePOS* book = lexicon_.FindLeader("book", "N");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->paraphrases[0].weight, 0);
    EXPECT_LT(book->paraphrases[1].weight, book->paraphrases[0].weight);
    EXPECT_EQ(book->features[0], "SSSC1101110M0__");
}

// The translations of bank, ranked by IPAdic's word costs: the everyday long
// word before the rare short one, an abbreviation last, five kept of six.
TEST(EdictImportRanking, CommonerWordsFirstAbbreviationsLastFiveKept) {
    std::istringstream edictText(testing::EucJp(
        "岸 [きし] /(n) bank/coast/(P)/\n"
        "銀行 [ぎんこう] /(n) bank/(P)/\n"
        "土手 [どて] /(n) bank/embankment/(P)/\n"
        "行 [こう] /(n) (abbr) bank/(P)/\n"
        "堤 [つつみ] /(n) bank/dike/(P)/\n"
        "川岸 [かわぎし] /(n) bank/riverside/(P)/\n"
        "日 [ひ] /(ctr) (1) day/(n) (2) (abbr) Sunday/(P)/\n"
        "日曜日 [にちようび] /(n) Sunday/(P)/\n"));
    EdictReadResult edict = ReadEdict(edictText);
    ASSERT_EQ(edict.entries.size(), 8u);
    std::istringstream csv(testing::EucJp(
        "銀行,1285,1285,4499,名詞,一般,*,*,*,*,銀行,ギンコウ,ギンコー\n"
        "土手,1285,1285,5200,名詞,一般,*,*,*,*,土手,ドテ,ドテ\n"
        "堤,1285,1285,6100,名詞,一般,*,*,*,*,堤,ツツミ,ツツミ\n"
        "岸,1285,1285,7400,名詞,一般,*,*,*,*,岸,キシ,キシ\n"
        "川,1285,1285,6000,名詞,一般,*,*,*,*,川,カワ,カワ\n"
        "行,1285,1285,3000,名詞,一般,*,*,*,*,行,コウ,コー\n"
        "日,1285,1285,6655,名詞,一般,*,*,*,*,日,ヒ,ヒ\n"
        "日曜日,1285,1285,5211,名詞,副詞可能,*,*,*,*,日曜日,ニチヨウビ,ニチヨービ\n"));
    JapaneseWordCosts costs;
    ASSERT_EQ(costs.ReadCsv(csv), 8u);
    std::istringstream index("bank n 1 0 1 0 00000040\nsunday n 1 0 1 0 00000041\n");
    std::istringstream data("00000040 06 n 01 bank 0 000 | a depository\n"
                            "00000041 28 n 01 Sunday 0 000 | first day\n");
    WordNet wordnet;
    wordnet.ReadIndex(WordNetPos::Noun, index);
    wordnet.ReadData(WordNetPos::Noun, data);
    wordnet.Finish();
    std::map<std::string, std::string> atoms;
    Lexicon lexicon;
    EdictImport import(wordnet, atoms, costs);
    import.Import(edict.entries, lexicon);
    std::vector<std::string> bank;
    for (const auto& p : lexicon.FindLeader("bank", "N")->paraphrases) bank.push_back(Utf8(p.target));
    // 川岸 is listed in no file but splits into listed words, and costs more
    // than its rarer part 岸; 行 is the cheapest word but an abbreviation,
    // and falls to the cap.
    EXPECT_EQ(bank, (std::vector<std::string>{"銀行", "土手", "堤", "岸", "川岸"}));
    EXPECT_EQ(import.Stats().capped, 1u);
    const LexFinePOS* sunday = lexicon.FindLeader("Sunday", "N");
    ASSERT_TRUE(sunday);
    EXPECT_EQ(Utf8(sunday->paraphrases.front().target), "日曜日");
}

// A noun made a verb with suru translates the verbs its gloss nominalises
// (評価する for evaluate, glossed "evaluation"): ahead of an uncommon verb or
// a common one's later sense, behind a common verb's first sense, and only
// with the transitivity EDICT marks; a word that is mostly another part of
// speech gets such verbs only beside verbs of its own (park, never long).
TEST(EdictImportDerivation, SuruNounsTranslateTheVerbsTheyNominalise) {
    std::istringstream edictText(testing::EucJp(
        "評価 [ひょうか] /(n,vs) evaluation/assessment/(P)/\n"
        "評す [ひょうす] /(v5s,vt) to evaluate/\n"
        "検査 [けんさ] /(n,vs) inspection/examination/(P)/\n"
        "改める [あらためる] /(v1,vt) (1) to change/(v1,vt) (2) to inspect/(P)/\n"
        "教示 [きょうじ] /(n,vs) instruction/teaching/(P)/\n"
        "教える [おしえる] /(v1,vt) (1) to teach/to instruct/(P)/\n"
        "落胆 [らくたん] /(n,vs,vi) discouragement/(P)/\n"
        "切望 [せつぼう] /(n,vs) longing/(P)/\n"
        "駐車 [ちゅうしゃ] /(n,vs) parking/(P)/\n"
        "止める [とめる] /(v1,vt) to stop/to park/(P)/\n"));
    EdictReadResult edict = ReadEdict(edictText);
    ASSERT_EQ(edict.entries.size(), 10u);
    std::istringstream verbIndex(
        "evaluate v 1 0 1 0 00000050\ninspect v 1 0 1 0 00000051\n"
        "instruct v 1 0 1 0 00000052\ndiscourage v 1 0 1 0 00000053\n"
        "change v 1 0 1 0 00000054\nteach v 1 0 1 0 00000055\nlong v 1 0 1 0 00000056\n"
        "park v 1 0 1 0 00000057\nstop v 1 0 1 0 00000058\n");
    std::istringstream nounData(
        "00000060 04 n 01 evaluation 0 000 | act\n00000061 04 n 01 inspection 0 000 | act\n"
        "00000062 04 n 01 instruction 0 000 | act\n00000063 12 n 01 discouragement 0 000 | feeling\n"
        "00000064 12 n 01 longing 0 000 | desire\n00000065 04 n 01 parking 0 000 | act\n");
    std::istringstream verbData(
        "00000050 31 v 01 evaluate 0 001 + 00000060 n 0101 01 + 08 00 | judge\n"
        "00000051 39 v 01 inspect 0 001 + 00000061 n 0101 01 + 08 00 | look\n"
        "00000052 32 v 01 instruct 0 001 + 00000062 n 0101 01 + 08 00 | teach\n"
        "00000053 37 v 01 discourage 0 001 + 00000063 n 0101 01 + 08 00 | dishearten\n"
        "00000054 30 v 01 change 0 000 01 + 08 00 | alter\n"
        "00000055 32 v 01 teach 0 000 01 + 08 00 | teach\n"
        "00000056 37 v 01 long 0 001 + 00000064 n 0101 01 + 08 00 | desire\n"
        "00000057 38 v 01 park 0 001 + 00000065 n 0101 01 + 08 00 | leave a car\n"
        "00000058 38 v 01 stop 0 000 01 + 08 00 | halt\n");
    // long is an adjective and park a noun far more often than a verb.
    std::istringstream counts("long%3:00:02:: 1 120\nlong%2:37:00:: 1 3\n"
                              "park%1:15:00:: 1 40\npark%2:38:00:: 1 4\n");
    WordNet wordnet;
    wordnet.ReadIndex(WordNetPos::Verb, verbIndex);
    wordnet.ReadData(WordNetPos::Noun, nounData);
    wordnet.ReadData(WordNetPos::Verb, verbData);
    wordnet.ReadSenseCounts(counts);
    wordnet.Finish();
    std::map<std::string, std::string> atoms;
    Lexicon lexicon;
    EdictImport(wordnet, atoms).Import(edict.entries, lexicon);
    auto targets = [&](const char* verb) {
        std::vector<std::string> out;
        if (const LexFinePOS* fp = lexicon.FindLeader(verb, "VT01"))
            for (const auto& p : fp->paraphrases) out.push_back(Utf8(p.target));
        return out;
    };
    EXPECT_EQ(targets("evaluate"), (std::vector<std::string>{"評価su", "評s"}));
    EXPECT_EQ(targets("inspect"), (std::vector<std::string>{"検査su", "改me"}));
    EXPECT_EQ(targets("instruct"), (std::vector<std::string>{"教e", "教示su"}));
    EXPECT_TRUE(targets("discourage").empty());
    EXPECT_EQ(lexicon.FindLeader("discourage", "VI01"), nullptr);
    EXPECT_TRUE(targets("long").empty());
    EXPECT_EQ(lexicon.FindLeader("long", "VI01"), nullptr);
    EXPECT_EQ(targets("park"), (std::vector<std::string>{"止me", "駐車su"}));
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

// EDICT often glosses the British spelling first (harbour/harbor): the
// American spelling then counts as the first gloss too, so the native word
// beats a loanword glossed harbor alone. A gloss that is another word still
// counts where it stands.
TEST(EdictImportRanking, ASpellingVariantCountsAtItsFirstSpellingsPlace) {
    std::istringstream index(
        "harbor n 1 0 1 0 00000050\ncenter n 1 0 1 0 00000051\ncatalog n 1 0 1 0 00000052\n");
    std::istringstream data(
        "00000050 15 n 01 harbor 0 000 | a sheltered port\n"
        "00000051 15 n 01 center 0 000 | a middle\n"
        "00000052 10 n 01 catalog 0 000 | a list\n");
    std::istringstream verbIndex("organize v 1 0 1 0 00000060\n");
    std::istringstream verbData("00000060 41 v 01 organize 0 000 01 + 08 00 | arrange\n");
    WordNet wordnet;
    wordnet.ReadIndex(WordNetPos::Noun, index);
    wordnet.ReadData(WordNetPos::Noun, data);
    wordnet.ReadIndex(WordNetPos::Verb, verbIndex);
    wordnet.ReadData(WordNetPos::Verb, verbData);
    wordnet.Finish();
    auto first = [&](const std::string& edictLines, const std::string& headword, const std::string& category) {
        std::istringstream in(testing::EucJp("　？？？ /EDICT/\n" + edictLines));
        EdictReadResult edict = ReadEdict(in);
        std::map<std::string, std::string> atoms;
        Lexicon lexicon;
        EdictImport(wordnet, atoms).Import(edict.entries, lexicon);
        const LexFinePOS* fp = lexicon.FindLeader(headword, category);
        return fp && !fp->paraphrases.empty() ? Utf8(fp->paraphrases[0].target) : std::string();
    };
    EXPECT_EQ(first("ハーバー /(n) harbor/harbour/(P)/\n港 [みなと] /(n) harbour/harbor/port/(P)/\n", "harbor", "N"),
              "港");
    EXPECT_EQ(first("センター /(n) center/(P)/\n中心 [ちゅうしん] /(n) centre/center/(P)/\n", "center", "N"),
              "中心");
    EXPECT_EQ(first("カタログ /(n) catalog/(P)/\n目録 [もくろく] /(n) catalogue/catalog/(P)/\n", "catalog", "N"),
              "目録");
    EXPECT_EQ(first("オーガナイズ /(n,vs) organize/(P)/\n組織 [そしき] /(n,vs) organise/organize/(P)/\n"
                    "まとめる /(v1,vt) to organise/to organize/(P)/\n",
                    "organize", "VT01"),
              "matome");
    // port is another word: 港 stays behind the loanword glossed harbor first.
    EXPECT_EQ(first("ハーバー /(n) harbor/(P)/\n港 [みなと] /(n) port/harbor/(P)/\n", "harbor", "N"), "ハーバー");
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

// Of senses of equal standing, a verb of its own comes before a verb made
// with suru, whose gloss names the noun or a suru verb's meaning: 学ぶ,
// glossed "to study" second, before 勉強する, glossed "study" first, and
// before 修する; it never outranks a commoner word or an earlier sense.
TEST(EdictImportRanking, AVerbOfItsOwnComesBeforeAVerbMadeWithSuru) {
    const std::vector<std::pair<std::string, std::string>> study = {{"study", "VT01"}};
    EXPECT_EQ(FirstTargets("勉強 [べんきょう] /(n,vs) study/(P)/\n"
                           "学ぶ [まなぶ] /(v5b,vt) to learn/to study/(P)/\n", study),
              (std::vector<std::string>{"学b"}));
    EXPECT_EQ(FirstTargets("修する [しゅうする] /(vs-s,vt) to study/(P)/\n"
                           "学ぶ [まなぶ] /(v5b,vt) to learn/to study/(P)/\n", study),
              (std::vector<std::string>{"学b"}));
    EXPECT_EQ(FirstTargets("勉強 [べんきょう] /(n,vs) study/(P)/\n"
                           "学ぶ [まなぶ] /(v5b,vt) to learn/to study/\n", study),
              (std::vector<std::string>{"勉強su"}));
    EXPECT_EQ(FirstTargets("勉強 [べんきょう] /(n,vs) study/(P)/\n"
                           "学ぶ [まなぶ] /(v5b,vt) (1) to learn/(v5b,vt) (2) to study/(P)/\n", study),
              (std::vector<std::string>{"勉強su"}));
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

namespace pennaro {
namespace {

TEST(JapaneseWordCostsTest, ReadsSurfaceAndCostKeepingTheLowestAndSkipsBadLines) {
    std::istringstream csv(testing::EucJp("日,1285,1285,6716,名詞\n"
                                          "日,1285,1285,6655,名詞\n"
                                          "専門,1285,1285,5639,名詞\n"
                                          "家,1285,1285,6518,名詞\n"
                                          "悪い,1,1,x9,形容詞\n"
                                          "短い,1,1\n"
                                          ",1,1,100,名詞\n"));
    JapaneseWordCosts costs;
    EXPECT_EQ(costs.ReadCsv(csv), 4u);
    EXPECT_EQ(costs.size(), 3u);
    struct Case {
        const char* word;
        int cost;
    };
    const Case cases[] = {
        {"日", 6655},
        {"専門", 5639},
        {"専門家", 6518 + JapaneseWordCosts::kPartSurcharge},  // the rarer part, and one more
        {"家日専門", 6655 + 2 * JapaneseWordCosts::kPartSurcharge},
        {"専門医", JapaneseWordCosts::kUnlisted},  // 医 is listed nowhere
        {"悪い", JapaneseWordCosts::kUnlisted},
        {"", JapaneseWordCosts::kUnlisted},
    };
    for (const Case& c : cases) EXPECT_EQ(costs.CostOf(testing::Sjis(c.word)), c.cost) << c.word;
}

}  // namespace
}  // namespace pennaro
