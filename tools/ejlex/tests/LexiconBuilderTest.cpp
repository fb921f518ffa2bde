#include "tools/ejlex/LexiconBuilder.h"

#include <gtest/gtest.h>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/TargetText.h"

#include <sstream>

#include "tools/ejlex/tests/ImportFixture.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::Utf8;

const char* kCore =
    "dictionary-id 1\n"
    "entry I\n"
    "  finepos PRN\n"
    "  feature1 SSSC1002100M00_\n"
    "    paraphrase 私\n"
    "    target-pos N\n"
    "entry Dog\n"
    "  finepos N\n"
    "    paraphrase ワンちゃん\n"
    "    target-pos N\n"
    "entry be\n"
    "  finepos BE\n"
    "  label be\n"
    "    paraphrase BE\n"
    "    target-pos BE\n"
    "entry was\n"
    "  finepos BE\n"
    "  leader be\n"
    "  feature1 S2_000B\n"
    "entry open\n"
    "  finepos ADJ\n"
    "    paraphrase 開放的\n"
    "    target-pos NAna\n"
    "entry walk\n"
    "  finepos VI01\n"
    "  feature1 P1I0__0000______________\n"
    "    paraphrase 歩k\n"
    "    target-pos VCk\n"
    "entry cat\n"
    "  finepos N\n"
    "  feature1 SSSC1101110M0__\n"
    "    paraphrase 猫\n"
    "    target-pos N\n"
    "entry make\n"
    "  finepos VT01\n"
    "  label make\n"
    "  feature1 P1I0__0000______________\n"
    "    paraphrase 作r\n"
    "    target-pos VCr\n"
    "entry made\n"
    "  finepos VT01\n"
    "  leader make\n"
    "  feature1 C2_0__0000______________\n";

class LexiconBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        edict_ = testing::FixtureEdict();
        wordnet_ = testing::FixtureWordNet();
        atoms_["noun.person"] = "human";
        EdictImport import(wordnet_, atoms_);
        import.Import(edict_.entries, imported_);
        forms_.SetVerbExceptions(wordnet_.Part(WordNetPos::Verb).exceptions);
        forms_.SetNounExceptions(wordnet_.Part(WordNetPos::Noun).exceptions);
        std::istringstream irregular("go went gone\n");
        forms_.ReadIrregularVerbs(irregular);
        core_ = ParseCoreLexicon(Sjis(kCore));
        lexicon_ = MergeLexicons(core_, imported_, forms_, counts_);
        AssignSerials(lexicon_);
    }

    const LexFinePOS* Member(const std::string& form, const std::string& leader,
                             const std::string& category) {
        auto it = lexicon_.entries.find(form);
        if (it == lexicon_.entries.end()) return nullptr;
        for (const auto& fp : it->second.finePOSes)
            if (fp.leaderHeadword == leader && fp.leaderCategory == category) return &fp;
        return nullptr;
    }

    EdictReadResult edict_;
    WordNet wordnet_;
    std::map<std::string, std::string> atoms_;
    InflectionForms forms_;
    Lexicon imported_, core_, lexicon_;
    BuildCounts counts_;
};

TEST_F(LexiconBuilderTest, CoreReplacesImportedHeadwordsWhateverTheirCase) {
    EXPECT_EQ(lexicon_.entries.count("dog"), 0u);
    ASSERT_EQ(lexicon_.entries.count("Dog"), 1u);
    EXPECT_EQ(Utf8(lexicon_.FindLeader("Dog", "N")->paraphrases[0].target), "ワンちゃん");
    // The copula takes its whole headword; other core words only their own
    // categories (open the adjective leaves open the verb).
    EXPECT_TRUE(imported_.FindLeader("be", "VI01"));
    EXPECT_EQ(lexicon_.FindLeader("be", "VI01"), nullptr);
    EXPECT_TRUE(lexicon_.FindLeader("open", "ADJ"));
    EXPECT_TRUE(lexicon_.FindLeader("open", "VT01"));
    EXPECT_TRUE(lexicon_.FindLeader("open", "VI01"));
    EXPECT_EQ(counts_.overridden, 2u);
    const LexFinePOS* i = lexicon_.FindLeader("I", "PRN");
    ASSERT_TRUE(i);
    EXPECT_EQ(Utf8(i->paraphrases[0].target), "私");
    EXPECT_EQ(GetJapaneseCategoryName(i->paraphrases[0].targetPOS), std::string("N"));
}

TEST_F(LexiconBuilderTest, CoreGroupsAreLinkedByLabel) {
    const LexFinePOS* was = Member("was", "be", "BE");
    ASSERT_TRUE(was);
    EXPECT_EQ(was->features[0], "S2_000B");
    EXPECT_NO_THROW(CheckLexicon(lexicon_));
}

TEST_F(LexiconBuilderTest, VerbFormsJoinTheirBasesGroup) {
    struct FormCase {
        const char* form;
        const char* features;
    };
    const FormCase cases[] = {{"goes", form_features::kVerbThird},
                              {"went", form_features::kVerbPast},
                              {"gone", form_features::kVerbPastParticiple},
                              {"going", form_features::kVerbGerund}};
    for (const auto& c : cases) {
        const LexFinePOS* fp = Member(c.form, "go", "VI01");
        ASSERT_TRUE(fp) << c.form;
        EXPECT_EQ(fp->category, "VI01");
        EXPECT_EQ(fp->features[0], c.features) << c.form;
        EXPECT_TRUE(fp->paraphrases.empty());
    }
    EXPECT_EQ(lexicon_.FindLeader("go", "VI01")->features[0], form_features::kVerbBase);
    // Regular forms where no exception is listed.
    EXPECT_TRUE(Member("opened", "open", "VT01"));
    EXPECT_TRUE(Member("opens", "open", "VI01"));
    EXPECT_TRUE(Member("studies", "study", "VT01"));
    EXPECT_TRUE(Member("came", "come", "VI01"));
}

TEST_F(LexiconBuilderTest, IrregularPluralsJoinTheNounsGroup) {
    const LexFinePOS* people = Member("people", "person", "N");
    ASSERT_TRUE(people);
    EXPECT_EQ(people->features[0], form_features::kNounPlural);
    // A noun with an irregular plural gets no regular one.
    EXPECT_EQ(lexicon_.entries.count("persons"), 0u);
}

TEST_F(LexiconBuilderTest, RegularPluralsJoinTheNounsGroup) {
    // Listed for every noun (affix analysis derives nothing for a
    // capitalised Computers from the stem computer)...
    for (const char* noun : {"book", "computer"}) {
        const LexFinePOS* fp = Member(std::string(noun) + "s", noun, "N");
        ASSERT_TRUE(fp) << noun;
        EXPECT_EQ(fp->features[0], form_features::kNounPlural);
    }
    // ...and beside a verb form of the same spelling.
    const LexFinePOS* studies = Member("studies", "study", "N");
    ASSERT_TRUE(studies);
    EXPECT_EQ(studies->features[0], form_features::kNounPlural);
    EXPECT_TRUE(Member("studies", "study", "VT01"));
    EXPECT_NO_THROW(CheckLexicon(lexicon_));
}

TEST_F(LexiconBuilderTest, CoreWordsGetTheirFormsUnlessTheCoreGivesThem) {
    EXPECT_TRUE(Member("walks", "walk", "VI01"));
    EXPECT_TRUE(Member("walked", "walk", "VI01"));
    EXPECT_TRUE(Member("walking", "walk", "VI01"));
    const LexFinePOS* cats = Member("cats", "cat", "N");
    ASSERT_TRUE(cats);
    EXPECT_EQ(cats->features[0], form_features::kNounPlural);
    // make lists its own forms: none are added.
    EXPECT_TRUE(Member("made", "make", "VT01"));
    EXPECT_FALSE(Member("makes", "make", "VT01"));
    EXPECT_FALSE(Member("making", "make", "VT01"));
    EXPECT_NO_THROW(CheckLexicon(lexicon_));
}

// A core noun in -ing (building) keeps the verb's -ing form beside it, so
// the progressive still parses; other forms the core holds as words of
// their own get no member.
// A verb's forms take what the verb takes: gave, given, gives and giving
// take two objects as give does; the places that say which form it is stay
// the form's own.
TEST(MergeLexiconsForms, VerbFormsKeepTheLeadersLexicalPlaces) {
    const char* text =
        "entry give\n  finepos VT01\n  feature1 P1I0__0000_________1____\n"
        "    paraphrase age\n    target-pos VV\n"
        "entry take\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 取r\n    target-pos VCr\n"
        "entry stay\n  finepos VI01\n  feature1 P1I0__0000________________________1\n"
        "    paraphrase 泊mar\n    target-pos VCr\n";
    Lexicon core = ParseCoreLexicon(Sjis(text));
    Lexicon imported;
    InflectionForms forms;
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);
    auto stringOf = [&](const std::string& form, const std::string& leader) -> std::string {
        auto it = merged.entries.find(form);
        if (it == merged.entries.end()) return "(none)";
        for (const auto& fp : it->second.finePOSes)
            if (fp.leaderHeadword == leader && fp.leaderCategory == "VT01") return fp.features[0];
        return "(none)";
    };
    EXPECT_EQ(stringOf("gives", "give"), "S1____0000_________1____");
    EXPECT_EQ(stringOf("giving", "give"), "C_G0__0000_________1____");
    EXPECT_EQ(stringOf("takes", "take"), form_features::kVerbThird);
    // Past and participle: the regular guess or the irregular table, either
    // way with give's place.
    std::string past = stringOf("gave", "give");
    if (past == "(none)") past = stringOf("gived", "give");
    EXPECT_EQ(past, "C2_0__0000_________1____");
    // A place past a form's own string (stay, a verb of being somewhere)
    // is copied too.
    const auto& stays = merged.entries["stays"].finePOSes;
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(stays[0].features[0], "S1____0000________________________1");
}

TEST(MergeLexiconsForms, ACoreNounInIngKeepsTheVerbsGerund) {
    const char* text =
        "entry build\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 建te\n    target-pos VV\n"
        "entry building\n  finepos N\n  feature1 SSSC1101110M0__\n"
        "    paraphrase 建物\n    target-pos N\n"
        "entry builds\n  finepos N\n  feature1 SSSC1101110M0__\n"
        "    paraphrase 建物群\n    target-pos N\n";
    Lexicon core = ParseCoreLexicon(Sjis(text));
    Lexicon imported;
    InflectionForms forms;
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);
    auto member = [&](const std::string& form) -> const LexFinePOS* {
        auto it = merged.entries.find(form);
        if (it == merged.entries.end()) return nullptr;
        for (const auto& fp : it->second.finePOSes)
            if (fp.leaderHeadword == "build" && fp.leaderCategory == "VT01") return &fp;
        return nullptr;
    };
    const LexFinePOS* gerund = member("building");
    ASSERT_TRUE(gerund);
    EXPECT_EQ(gerund->features[0], form_features::kVerbGerund);
    ASSERT_TRUE(merged.FindLeader("building", "N"));
    EXPECT_EQ(Utf8(merged.FindLeader("building", "N")->paraphrases[0].target), "建物");
    EXPECT_TRUE(member("built") || member("builded"));
    EXPECT_FALSE(member("builds"));
    AssignSerials(merged);
    EXPECT_NO_THROW(CheckLexicon(merged));
}

// A core adjective spelt as a verb's participle (closed, a state) keeps the
// verb's past and participle beside it (he closed the door); the
// participle weighs less than the verb's other forms, so that after be the
// adjective wins over the passive. A form the core holds in the verb's own
// category gets no member.
TEST(MergeLexiconsForms, ACoreParticipleAdjectiveKeepsTheVerbsPast) {
    const char* text =
        "entry close\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 閉me\n    target-pos VV\n"
        "entry closed\n  finepos ADJ\n  feature1 010100000000____________\n"
        "    paraphrase 閉maQtei\n    target-pos VV\n"
        "entry closes\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 閉zi\n    target-pos VV\n";
    Lexicon core = ParseCoreLexicon(Sjis(text));
    Lexicon imported;
    InflectionForms forms;
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);
    std::vector<const LexFinePOS*> members;
    for (const auto& fp : merged.entries["closed"].finePOSes)
        if (fp.leaderHeadword == "close" && fp.leaderCategory == "VT01") members.push_back(&fp);
    ASSERT_EQ(members.size(), 2u);
    const LexFinePOS* leader = merged.FindLeader("close", "VT01");
    ASSERT_TRUE(leader);
    for (const LexFinePOS* member : members) {
        if (member->features[0] == form_features::kVerbPastParticiple)
            EXPECT_EQ(member->weight, leader->weight + kCoreOtherCategoryWeight);
        else
            EXPECT_EQ(member->weight, leader->weight) << member->features[0];
    }
    ASSERT_TRUE(merged.FindLeader("closed", "ADJ"));
    for (const auto& fp : merged.entries["closes"].finePOSes) EXPECT_NE(fp.leaderHeadword, "close");
    AssignSerials(merged);
    EXPECT_NO_THROW(CheckLexicon(merged));
}

// A verb whose past is spelt as its base (read, put) keeps that past and
// its participle as members of its own headword, although the headword is a
// core word; the past weighs more than the base, which is also the present,
// and a participle spelt as the base (read, put, come) less, so that a
// clause reads it as the present unless it needs a participle (they come
// here, they have come). A past spelt otherwise (walked, came) weighs as
// its leader, and a form spelt as another core word still gets no member.
TEST(MergeLexiconsForms, APastSpeltAsTheBaseIsAMemberThatWeighsMore) {
    const char* text =
        "entry read\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 読m\n    target-pos VCm\n"
        "entry put\n  finepos VT01\n  weight -2048\n  feature1 P1I0__0000_____________1\n"
        "    paraphrase 置k\n    target-pos VCk\n"
        "entry come\n  finepos VI01\n  feature1 P1I0__0000_____________1\n"
        "    paraphrase く\n    target-pos Vku\n"
        "entry saw\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 切r\n    target-pos VCr\n"
        "entry see\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase 見\n    target-pos VV\n";
    Lexicon core = ParseCoreLexicon(Sjis(text));
    Lexicon imported;
    InflectionForms forms;
    std::istringstream irregular("read read read\nput put put\ncome came come\nsee saw seen\n");
    forms.ReadIrregularVerbs(irregular);
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);
    auto member = [&](const std::string& form, const std::string& leader, const char* features)
        -> const LexFinePOS* {
        auto it = merged.entries.find(form);
        if (it == merged.entries.end()) return nullptr;
        for (const auto& fp : it->second.finePOSes)
            if (fp.leaderHeadword == leader && fp.features[0] == features) return &fp;
        return nullptr;
    };
    struct Case {
        const char* form;
        const char* leader;
        const char* features;
        bool present;
        int weight;
    };
    const Case cases[] = {
        {"read", "read", form_features::kVerbPast, true, kPastAsBaseWeight},
        {"read", "read", form_features::kVerbPastParticiple, true, kParticipleAsBaseWeight},
        {"put", "put", "C2_0__0000_____________1", true, -2048 + kPastAsBaseWeight},
        {"put", "put", "C__D__0000_____________1", true, -2048 + kParticipleAsBaseWeight},
        {"came", "come", "C2_0__0000_____________1", true, 0},
        {"come", "come", "C__D__0000_____________1", true, kParticipleAsBaseWeight},
        {"saw", "see", form_features::kVerbPast, false, 0},  // saw is a core verb of its own
    };
    for (const Case& c : cases) {
        const LexFinePOS* fp = member(c.form, c.leader, c.features);
        EXPECT_EQ(fp != nullptr, c.present) << c.form << " " << c.features;
        if (fp) {
            EXPECT_EQ(fp->weight, c.weight) << c.form << " " << c.features;
        }
    }
    // The leader itself keeps its weight: the base reads as the present.
    EXPECT_EQ(merged.FindLeader("read", "VT01")->weight, 0);
    AssignSerials(merged);
    EXPECT_NO_THROW(CheckLexicon(merged));
}

// A phrasal verb's leader stands beside its verb's plain leader of the same
// category: its forms are members of its own group and carry its particle;
// it neither replaces nor weighs down the imported senses of the verb, and
// its label and serials are its own. A particle word that only has its
// particle reading does not make its headword a core word.
TEST(MergeLexiconsForms, APhrasalVerbIsAGroupOfItsOwnBesideThePlainVerb) {
    const char* coreText =
        "entry get\n  finepos VT01\n  feature1 P1I0__0000______________\n"
        "    paraphrase moraw\n    target-pos VCw\n"
        "entry up\n  finepos PRT\n  feature1 up\n    paraphrase\n    target-pos ADV\n";
    Lexicon core = ParseCoreLexicon(Sjis(coreText));
    LexFinePOS phrasal;
    phrasal.category = "VI01";
    phrasal.key = "up";
    phrasal.features = {"P1I0__00001_____________", "up", ""};
    LexParaphrase rise;
    rise.target = Sjis("起ki");
    rise.targetPOS = JapaneseCategoryIndexOfName("VV");
    phrasal.paraphrases.push_back(rise);
    core.Entry("get").finePOSes.push_back(phrasal);
    const char* importedText =
        "entry get\n  finepos VI01\n  feature1 P1I0__0000______________\n"
        "    paraphrase nar\n    target-pos VCr\n"
        "entry up\n  finepos ADV\n  feature1 111100100000____________\n"
        "    paraphrase 上ni\n    target-pos ADV\n";
    Lexicon imported = ParseCoreLexicon(Sjis(importedText));
    InflectionForms forms;
    std::istringstream irregular("get got got/gotten\n");
    forms.ReadIrregularVerbs(irregular);
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);

    const LexFinePOS* plain = merged.FindLeader("get", "VI01");
    ASSERT_TRUE(plain);  // the imported intransitive get stays, not weighed down
    EXPECT_EQ(plain->weight, kCoreOtherCategoryWeight);  // get is a core word (VT01)
    ASSERT_TRUE(merged.FindLeader("get", "VI01", "up"));
    ASSERT_TRUE(merged.FindLeader("up", "ADV"));
    EXPECT_EQ(merged.FindLeader("up", "ADV")->weight, 0);  // up is no core word for its particle reading
    std::vector<std::string> upForms, plainForms;
    for (const auto& [form, index] : merged.Members("get", "VI01", "up")) {
        const LexFinePOS& fp = merged.entries[form].finePOSes[index];
        upForms.push_back(form + " " + fp.features[0] + " " + fp.features[1]);
    }
    for (const auto& [form, index] : merged.Members("get", "VI01")) plainForms.push_back(form);
    EXPECT_NE(std::find(upForms.begin(), upForms.end(), "got C2_0__00001_____________ up"), upForms.end())
        << ::testing::PrintToString(upForms);
    EXPECT_NE(std::find(upForms.begin(), upForms.end(), "gets S1____00001_____________ up"), upForms.end());
    EXPECT_NE(std::find(plainForms.begin(), plainForms.end(), "got"), plainForms.end());
    EXPECT_EQ(upForms.size(), plainForms.size());

    AssignSerials(merged);
    EXPECT_NO_THROW(CheckLexicon(merged));
    EXPECT_EQ(merged.FindLeader("get", "VI01", "up")->paraphrases[0].serial,
              ParaphraseSerialOf("get up", "VI01", Sjis("起ki")));
    const std::string text = Utf8(WriteLexiconText(merged));
    EXPECT_NE(text.find("  finepos VI01\n  label get/VI01/up\n  feature1 P1I0__00001_____________\n"
                        "  feature2 up\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nentry got\n"), std::string::npos);
    EXPECT_NE(text.find("  leader get/VI01/up\n  feature1 C2_0__00001_____________\n  feature2 up\n"),
              std::string::npos);
    EXPECT_NE(text.find("  leader get/VI01\n"), std::string::npos);

    // The text reads back with its keys: each form in its own group.
    const Lexicon reread = ParseCoreLexicon(WriteLexiconText(merged));
    ASSERT_TRUE(reread.FindLeader("get", "VI01", "up"));
    ASSERT_TRUE(reread.FindLeader("get", "VI01"));
    EXPECT_EQ(reread.Members("get", "VI01", "up").size(), merged.Members("get", "VI01", "up").size());
    EXPECT_EQ(reread.Members("get", "VI01").size(), merged.Members("get", "VI01").size());

    // A phrasal verb whose particle is no particle word is refused.
    std::erase_if(merged.entries["up"].finePOSes,
                  [](const LexFinePOS& fp) { return fp.category == kParticleCategory; });
    ASSERT_FALSE(merged.FindLeader("up", kParticleCategory));
    EXPECT_THROW(CheckLexicon(merged), LexiconBuildError);
}

TEST_F(LexiconBuilderTest, ImportedCategoriesOfACoreWordComeAfterTheCores) {
    // open: the core gives the adjective; the imported verbs are weighed
    // down, and so are their forms.
    EXPECT_EQ(lexicon_.FindLeader("open", "ADJ")->weight, 0);
    EXPECT_EQ(lexicon_.FindLeader("open", "VT01")->weight, kCoreOtherCategoryWeight);
    EXPECT_EQ(lexicon_.FindLeader("open", "VI01")->weight, kCoreOtherCategoryWeight);
    const LexFinePOS* opened = Member("opened", "open", "VT01");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->weight, kCoreOtherCategoryWeight);
    // Words the core does not hold keep their weights.
    EXPECT_EQ(lexicon_.FindLeader("go", "VI01")->weight, 0);
}

TEST_F(LexiconBuilderTest, SerialsAreAFunctionOfHeadwordCategoryAndTarget) {
    const LexFinePOS* book = lexicon_.FindLeader("book", "N");
    ASSERT_TRUE(book);
    for (const auto& p : book->paraphrases)
        EXPECT_EQ(p.serial, ParaphraseSerialOf("book", "N", p.target));
    // Another build without some of the words gives the same serials.
    Lexicon smaller = imported_;
    smaller.entries.erase("open");
    AssignSerials(smaller);
    EXPECT_EQ(smaller.FindLeader("book", "N")->paraphrases[2].serial, book->paraphrases[2].serial);
    EXPECT_NE(ParaphraseSerialOf("book", "N", "x"), ParaphraseSerialOf("book", "VT01", "x"));
    EXPECT_NE(ParaphraseSerialOf("ab", "c", "x"), ParaphraseSerialOf("a", "bc", "x"));
}

TEST(Serials, AClashMovesTheLaterParaphraseAndTheCheckRefusesTwinLeaders) {
    Lexicon lex;
    LexFinePOS fp;
    fp.category = "N";
    LexParaphrase p;
    p.target = "a";
    fp.paraphrases.push_back(p);
    lex.Entry("w").finePOSes.push_back(fp);
    lex.Entry("w").finePOSes.push_back(fp);
    AssignSerials(lex);
    std::uint32_t first = ParaphraseSerialOf("w", "N", "a");
    EXPECT_EQ(lex.entries["w"].finePOSes[0].paraphrases[0].serial, first);
    EXPECT_EQ(lex.entries["w"].finePOSes[1].paraphrases[0].serial, first + 1);
    EXPECT_THROW(CheckLexicon(lex), LexiconBuildError);
}

TEST_F(LexiconBuilderTest, WritesTheTextLexicon) {
    std::string text = Utf8(WriteLexiconText(lexicon_));
    EXPECT_EQ(text.rfind("dictionary-id 1\n", 0), 0u);
    EXPECT_EQ(text.find("\nform "),
              std::string::npos);  // the fixture core has no PREP, ART or CONJ
    Lexicon withForms;
    withForms.Entry("of").finePOSes.push_back({});
    withForms.entries["of"].finePOSes.back().category = "PREP";
    withForms.Entry("dog").finePOSes.push_back({});
    withForms.entries["dog"].finePOSes.back().category = "N";
    EXPECT_EQ(WriteLexiconText(withForms),
              "dictionary-id 1\nform of\n\nentry dog\n  finepos N\n\nentry of\n  finepos PREP\n");
    EXPECT_NE(
        text.find(
            "\nentry go\n  finepos VI01\n  label go/VI01\n  feature1 P1I0__0000______________\n"
            "    paraphrase 行k\n    target-pos VCik\n    serial " +
            std::to_string(ParaphraseSerialOf("go", "VI01", "\x8d\x73k")) + "\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\nentry went\n  finepos VI01\n  leader go/VI01\n  feature1 "
                        "C2_0__0000______________\n"),
              std::string::npos);
    EXPECT_NE(text.find("    category N human\n"), std::string::npos);
}

TEST(CoreLexicon, ATitleThatCannotEndASentenceKeepsItsMark) {
    const Lexicon core = ParseCoreLexicon(
        "entry Mr.\n  finepos TITLE\n  cannot-end\n    paraphrase saN\n    target-pos N\n"
        "entry Mrs\n  finepos N\n    paraphrase x\n    target-pos N\n");
    ASSERT_EQ(core.entries.at("Mr.").finePOSes.size(), 1u);
    EXPECT_TRUE(core.entries.at("Mr.").finePOSes[0].cannotEnd);
    EXPECT_FALSE(core.entries.at("Mrs").finePOSes[0].cannotEnd);
    const std::string text = WriteLexiconText(core);
    EXPECT_NE(text.find("\nentry Mr.\n  finepos TITLE\n  cannot-end\n    paraphrase saN\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("cannot-end"), text.rfind("cannot-end"));
    EXPECT_THROW(ParseCoreLexicon("entry a\n  cannot-end\n"), LexiconBuildError);
}

TEST(CoreLexicon, RefusesFaultsNamingTheLine) {
    EXPECT_THROW(ParseCoreLexicon("entry a\n  finepos N\n  leader nobody\n"), LexiconBuildError);
    EXPECT_THROW(ParseCoreLexicon("  finepos N\n"), LexiconBuildError);
    EXPECT_THROW(
        ParseCoreLexicon("entry a\n  finepos N\n    paraphrase x\n    target-pos NoSuchPOS\n"),
        LexiconBuildError);
    try {
        ParseCoreLexicon("entry a\n  finepos N\n  bogus 1\n");
        FAIL();
    } catch (const LexiconBuildError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
    }
}

struct VerbCase {
    const char* base;
    const char* third;
    const char* past;
    const char* gerund;
};

TEST(InflectionForms, RegularSpelling) {
    const VerbCase cases[] = {
        {"walk", "walks", "walked", "walking"}, {"try", "tries", "tried", "trying"},
        {"make", "makes", "maked", "making"},   {"watch", "watches", "watched", "watching"},
        {"die", "dies", "died", "dying"},       {"see", "sees", "seed", "seeing"},
        {"play", "plays", "played", "playing"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RegularThirdPerson(c.base), c.third);
        EXPECT_EQ(RegularPast(c.base), c.past);
        EXPECT_EQ(RegularGerund(c.base), c.gerund);
    }
}

TEST(InflectionForms, ExceptionsAndTheIrregularTable) {
    InflectionForms forms;
    forms.SetVerbExceptions({{"stopped", "stop"},
                             {"stopping", "stop"},
                             {"began", "begin"},
                             {"begun", "begin"},
                             {"beginning", "begin"},
                             {"spoke", "speak"},
                             {"spoken", "speak"},
                             {"wrought", "work"}});
    std::istringstream table("put put put\n# a comment\nget got got/gotten\n");
    forms.ReadIrregularVerbs(table);
    VerbForms stop = forms.Verb("stop");
    EXPECT_EQ(stop.past, (std::vector<std::string>{"stopped"}));
    EXPECT_EQ(stop.pastParticiple, (std::vector<std::string>{"stopped"}));
    EXPECT_EQ(stop.gerund, (std::vector<std::string>{"stopping"}));
    VerbForms begin = forms.Verb("begin");
    EXPECT_EQ(begin.past, (std::vector<std::string>{"began"}));
    EXPECT_EQ(begin.pastParticiple, (std::vector<std::string>{"begun"}));
    VerbForms speak = forms.Verb("speak");
    EXPECT_EQ(speak.past, (std::vector<std::string>{"spoke"}));
    EXPECT_EQ(speak.pastParticiple, (std::vector<std::string>{"spoken"}));
    // One listed form beside the regular ones: an old or other spelling.
    VerbForms work = forms.Verb("work");
    EXPECT_EQ(work.past, (std::vector<std::string>{"wrought", "worked"}));
    EXPECT_EQ(work.pastParticiple, (std::vector<std::string>{"wrought", "worked"}));
    VerbForms put = forms.Verb("put");
    EXPECT_EQ(put.past, (std::vector<std::string>{"put"}));
    EXPECT_EQ(forms.Verb("get").pastParticiple, (std::vector<std::string>{"got", "gotten"}));

    forms.SetAdjectiveExceptions({{"better", "good"}, {"best", "good"}});
    EXPECT_EQ(forms.Adjective("good").comparative, (std::vector<std::string>{"better"}));
    EXPECT_EQ(forms.Adjective("good").superlative, (std::vector<std::string>{"best"}));
    EXPECT_EQ(forms.Adjective("tall").comparative, (std::vector<std::string>{"taller"}));
    EXPECT_EQ(forms.Adjective("wide").superlative, (std::vector<std::string>{"widest"}));
    EXPECT_TRUE(forms.Adjective("beautiful").comparative.empty());
}

}  // namespace
}  // namespace pennaro
