// The core's word lists and names list, and the build rules that use them:
// removed categories, negative words, forms of common words, adverbs made
// from adjectives.
#include "tools/ejlex/CoreWordList.h"

#include <gtest/gtest.h>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/LexiconBuilder.h"
#include "tools/ejlex/TargetText.h"
#include "tools/ejlex/tests/ImportFixture.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::Utf8;

// "category: word/form word/form" for each fine part of speech of a headword.
std::vector<std::string> Senses(const Lexicon& lexicon, const std::string& headword) {
    std::vector<std::string> out;
    auto it = lexicon.entries.find(headword);
    if (it == lexicon.entries.end()) return out;
    for (const auto& fp : it->second.finePOSes) {
        if (!fp.IsLeader()) continue;
        std::string line = fp.category + ":";
        for (const auto& p : fp.paraphrases) {
            const char* name = GetJapaneseCategoryName(p.targetPOS);
            line += " " + Utf8(WordOfTargetText(p.target, *JapaneseWordClassOf(name))) + "/" + name;
        }
        out.push_back(line);
    }
    return out;
}

class CoreWordListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wordnet_ = testing::FixtureWordNet();
        atoms_["noun.person"] = "human";
        atoms_["noun.animal"] = "animal";
    }
    Lexicon Read(const char* utf8) {
        Lexicon lexicon;
        ReadCoreWordList(Sjis(utf8), "Words.txt", wordnet_, atoms_, lexicon);
        return lexicon;
    }
    WordNet wordnet_;
    std::map<std::string, std::string> atoms_;
};

TEST_F(CoreWordListTest, ReadsSensesWithDefaultFormsCaseFramesAndRemovals) {
    Lexicon lexicon = Read(
        "# a remark\n"
        "dog\tN\t犬 ワンちゃん\n"
        "meet\tVT01\t会う/VCw\tni\n"
        "give\tVT01\tあげる/VV\tdative\n"
        "let\tVT01\tさせる/VV\tbare\n"
        "sit\tVI01\t座る/VCr\tmotion\n"
        "send\tVT01\t送る/VCr\tdative motion\n"
        "here\tADV\tここで ここに\tplace\n"
        "stay\tVI01\t泊まる/VCr\texistence\n"
        "always\tADV\tいつも\tpresent\n"
        "every day\tADV\t毎日\tpresent\n"
        "study\tVT01\t勉強する\n"
        "beautiful\tADJ\t美しい きれい/NAna\n"
        "quiet\tADJ\t静か\n"
        "yesterday\tADV\t昨日\n"
        "tomorrow\tADV\t明日\ttime\n"
        "go\t-VT01\n"
        "pen\tN\tペン\tstick_like\n"
        "server\tN\tサーバー\tmachine compu_term\n"
        "own\tVT01\t持つ/VCt\tstate\n"
        "rain\tVI01\t雨が降る/VCr\tweather\n");
    EXPECT_EQ(Senses(lexicon, "dog"), std::vector<std::string>{"N: 犬/N ワンちゃん/N"});
    EXPECT_EQ(Senses(lexicon, "meet"), std::vector<std::string>{"VT01: 会う/VCw"});
    EXPECT_EQ(Senses(lexicon, "study"), std::vector<std::string>{"VT01: 勉強する/Vsu"});
    EXPECT_EQ(Senses(lexicon, "beautiful"), std::vector<std::string>{"ADJ: 美しい/ADJ きれい/NAna"});
    EXPECT_EQ(Senses(lexicon, "quiet"), std::vector<std::string>{"ADJ: 静か/NAna"});
    EXPECT_EQ(Senses(lexicon, "yesterday"), std::vector<std::string>{"ADV: 昨日/ADV"});
    const LexFinePOS* dog = lexicon.FindLeader("dog", "N");
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->paraphrases[0].slots, "N animal");  // the atom of its WordNet sense
    EXPECT_EQ(dog->paraphrases[1].weight, -2048);
    // A kind the list names replaces the WordNet file's.
    EXPECT_EQ(lexicon.FindLeader("pen", "N")->paraphrases[0].slots, "N stick_like");
    // Several kinds are kept in their order: the first chooses the counter.
    EXPECT_EQ(lexicon.FindLeader("server", "N")->paraphrases[0].slots, "N machine compu_term");
    EXPECT_EQ(lexicon.FindLeader("meet", "VT01")->paraphrases[0].note, "(NP* :+ni:PostP)");
    EXPECT_TRUE(lexicon.FindLeader("study", "VT01")->paraphrases[0].note.empty());
    // give takes two objects: its verb string says so and no particle
    // replaces the object's.
    const LexFinePOS* give = lexicon.FindLeader("give", "VT01");
    ASSERT_TRUE(give);
    EXPECT_EQ(give->features[0], "P1I0__0000_________1____");
    EXPECT_TRUE(give->paraphrases[0].note.empty());
    EXPECT_EQ(lexicon.FindLeader("study", "VT01")->features[0], form_features::kVerbBase);
    // let takes an object and a bare infinitive (let him go).
    EXPECT_EQ(lexicon.FindLeader("let", "VT01")->features[0], "P1I0__0000________1_____");
    // Verbs of motion and place adverbs, and marks together.
    EXPECT_EQ(lexicon.FindLeader("sit", "VI01")->features[0], "P1I0__0000_____________1");
    EXPECT_EQ(lexicon.FindLeader("send", "VT01")->features[0], "P1I0__0000_________1___1");
    EXPECT_EQ(lexicon.FindLeader("here", "ADV")->features[0], "111100101000____________");
    EXPECT_EQ(lexicon.FindLeader("yesterday", "ADV")->features[0], form_features::kAdverb);
    // A time adverb (which the grammar keeps out of the place before a verb).
    EXPECT_EQ(lexicon.FindLeader("tomorrow", "ADV")->features[0], "111100110000____________");
    // A verb of the weather.
    EXPECT_EQ(lexicon.FindLeader("rain", "VI01")->features[0], "P1I0__0000__________________1");
    // A verb of a state.
    EXPECT_EQ(lexicon.FindLeader("own", "VT01")->features[0], "P1I0__0000____________1_");
    // A verb of being somewhere.
    EXPECT_EQ(lexicon.FindLeader("stay", "VI01")->features[0], "P1I0__0000________________________1");
    // Adverbs that show the present, a word or a phrase.
    for (const char* adverb : {"always", "every day"})
        EXPECT_EQ(lexicon.FindLeader(adverb, "ADV")->features[0], "111100100000_______________________1") << adverb;
    EXPECT_EQ(lexicon.entries["go"].droppedImports, std::set<std::string>{"VT01"});
}

// A verb and its particle is a phrasal verb: a sense of the verb keyed by
// the particle, beside the verb's plain senses of the same category.
TEST_F(CoreWordListTest, PhrasalVerbsAreKeyedSensesOfTheirVerb) {
    Lexicon lexicon = Read(
        "get\tVI01\tなる/VCr\n"
        "get up\tVI01\t起きる/VV\n"
        "get\tVT01\tもらう/VCw\n"
        "turn off\tVT01\t消す/VCs\n"
        "sit down\tVI01\t座る/VCr\tmotion\n"
        "make sure of\tVT01\t確かめる/VV\n");
    const LexFinePOS* plain = lexicon.FindLeader("get", "VI01");
    const LexFinePOS* up = lexicon.FindLeader("get", "VI01", "up");
    ASSERT_TRUE(plain && up);
    EXPECT_NE(plain, up);
    EXPECT_EQ(plain->features[0], form_features::kVerbBase);
    EXPECT_TRUE(plain->features[1].empty());
    EXPECT_EQ(up->features[0], "P1I0__00001_____________");
    EXPECT_EQ(up->features[1], "up");
    EXPECT_EQ(Utf8(up->paraphrases[0].source), "起きる");
    // A transitive phrasal verb takes the category of a user dictionary's.
    EXPECT_FALSE(lexicon.FindLeader("turn", "VT01", "off"));
    const LexFinePOS* off = lexicon.FindLeader("turn", kPhrasalTransitiveCategory, "off");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->features[1], "off");
    EXPECT_EQ(lexicon.FindLeader("sit", "VI01", "down")->features[0], "P1I0__00001____________1");
    // No headword of its own; three words are no phrasal verb.
    EXPECT_FALSE(lexicon.entries.count("get up"));
    EXPECT_TRUE(lexicon.FindLeader("make sure of", "VT01"));
    // The same phrasal verb twice is refused; the plain verb beside it is not.
    EXPECT_THROW(Read("get up\tVI01\t起きる/VV\nget up\tVI01\t立つ/VCt\n"), LexiconBuildError);
}

TEST_F(CoreWordListTest, RefusesFaultsNamingFileAndLine) {
    const char* bad[] = {
        "dog\n",                          // no category
        "dog\tN\n",                       // no translation
        "run\tVT01\t走る\n",              // a verb without its form
        "run\tVT01\t走る/VXX\n",          // an unknown form
        "run\tVT01\t走る/VCk\n",          // does not end as the form requires
        "meet\tVT01\t会う/VCw\tni\tx\n",  // too many fields
        "meet\tVT01\t会う/VCw\two\n",     // not a particle a frame replaces
        "walk\tVI01\t歩く/VCk\tni\n",     // a frame on an intransitive verb
        "walk\tVI01\t歩く/VCk\tdative\n", // two objects of an intransitive verb
        "go\tVI01\t行く/VCik\tbare\n",   // a bare infinitive after an intransitive verb
        "dog\tN\t犬\tplace\n",            // a place noun is no place adverb
        "here\tADV\tここ\tmotion\n",      // an adverb of motion
        "read\tVT01\t読む/VCm\tpresent\n", // only an adverb shows the present
        "day\tN\t日\tpresent\n",          // nor does a time noun
        "day\tN\t日\ttime\n",             // a time noun is no time adverb
        "here\tADV\tここ\texistence\n",   // an adverb of existence
        "day\tN\t日\tstate\n",            // a noun of a state
        "day\tN\t日\tweather\n",          // a noun of the weather
        "meet\tVT01\t会う/VCw\tni to\n",  // two case frames
        "meet\tVT01\t会う/VCw\tni  x\n",  // an unknown mark
        "pen\tN\tペン\tno_such_kind\n",  // no semantic atom
        "read\tVT01\t読む/VCm\tbook\n",  // an atom names a noun's kind only
        "go\t-VT01\t行く/VCik\n",         // a removal with translations
        "dog\tN\t犬\ndog\tN\t猫\n",       // the same sense twice
    };
    for (const char* text : bad) {
        try {
            Read(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const LexiconBuildError& e) {
            EXPECT_NE(std::string(e.what()).find("Words.txt line "), std::string::npos) << e.what();
        }
    }
}

TEST(NamesListTest, CapitalisedPersonNounsAndRefusals) {
    Lexicon lexicon;
    ReadNamesList(Sjis("# names\nJohn\tジョン\nSmith\tスミス\n"), "Names.txt", lexicon);
    EXPECT_EQ(Senses(lexicon, "John"), std::vector<std::string>{"N: ジョン/N"});
    EXPECT_EQ(lexicon.FindLeader("Smith", "N")->paraphrases[0].slots, "N human");
    for (const char* bad : {"john\tジョン\n", "John\n", "John\tジョン\nJohn\tジョン\n", "John\tジョン\tx\n"}) {
        Lexicon l;
        EXPECT_THROW(ReadNamesList(Sjis(bad), "Names.txt", l), LexiconBuildError) << bad;
    }
}

// An imported headword with a noun, a verb and a negative word's senses.
LexFinePOS Sense(const char* category, const char* japanese, const char* form) {
    LexFinePOS fp;
    fp.category = category;
    LexParaphrase p;
    p.targetPOS = JapaneseCategoryIndexOfName(form);
    p.target = *TargetTextOf(Sjis(japanese), *JapaneseWordClassOf(form));
    p.source = Sjis(japanese);
    fp.paraphrases.push_back(p);
    return fp;
}

TEST(MergeRules, RemovedCategoriesAndNegativeWordsKeepNoImportedSense) {
    Lexicon core, imported;
    core.Entry("go").droppedImports.insert("VT01");
    core.Entry("nobody").finePOSes.push_back(Sense("NEG-PRN", "だれも", "N"));
    core.Entry("here").finePOSes.push_back(Sense("ADV", "ここで", "ADV"));
    imported.Entry("go").finePOSes.push_back(Sense("VT01", "言う", "VCw"));
    imported.Entry("go").finePOSes.push_back(Sense("VI01", "行く", "VCik"));
    imported.Entry("nobody").finePOSes.push_back(Sense("N", "芸なし", "N"));
    imported.Entry("here").finePOSes.push_back(Sense("N", "当地", "N"));
    InflectionForms forms;
    BuildCounts counts;
    Lexicon merged = MergeLexicons(core, imported, forms, counts);
    EXPECT_EQ(Senses(merged, "go"), std::vector<std::string>{"VI01: 行く/VCik"});
    EXPECT_EQ(Senses(merged, "nobody"), std::vector<std::string>{"NEG-PRN: だれも/N"});
    // An ordinary core word keeps the imported senses of other categories.
    EXPECT_EQ(Senses(merged, "here"), (std::vector<std::string>{"ADV: ここで/ADV", "N: 当地/N"}));
}

TEST(MergeRules, FormsOfCommonWordsNeverReadAsUnrelatedWords) {
    Lexicon imported;
    imported.Entry("time").finePOSes.push_back(Sense("N", "時間", "N"));
    imported.Entry("Times").finePOSes.push_back(Sense("N", "タイムズ", "N"));
    LexFinePOS times = Sense("N", "タイムズ", "N");
    times.paraphrases.push_back(Sense("N", "度", "N").paraphrases[0]);
    times.paraphrases[1].weight = -2048;
    imported.Entry("times").finePOSes.push_back(times);
    imported.Entry("mar").finePOSes.push_back(Sense("VT01", "損なう", "VCw"));
    imported.Entry("Mars").finePOSes.push_back(Sense("N", "火星", "N"));
    InflectionForms forms;
    const std::set<std::string> common = {"time", "times"};
    EXPECT_EQ(DropFormsOfCommonWords(imported, forms, [&](const std::string& w) { return common.count(w) > 0; }),
              2u);
    EXPECT_FALSE(imported.entries.count("Times"));  // hid times at the start of a sentence
    EXPECT_EQ(Senses(imported, "times"), std::vector<std::string>{"N: 度/N"});
    EXPECT_EQ(imported.FindLeader("times", "N")->paraphrases[0].weight, 0);
    EXPECT_TRUE(imported.entries.count("Mars"));  // mar is no common word
}

TEST(AdverbsOfAdjectives, SpellingAndTranslation) {
    struct Case {
        const char* adjective;
        const char* adverb;
    };
    const Case cases[] = {{"deep", "deeply"},      {"simple", "simply"}, {"easy", "easily"},
                          {"automatic", "automatically"}, {"full", "fully"}, {"friendly", ""},
                          {"at", ""}};
    for (const Case& c : cases) EXPECT_EQ(AdverbOfAdjective(c.adjective), c.adverb) << c.adjective;

    Lexicon core, lexicon;
    lexicon.Entry("deep").finePOSes.push_back(Sense("ADJ", "深い", "ADJ"));
    lexicon.Entry("quiet").finePOSes.push_back(Sense("ADJ", "静か", "NAna"));
    lexicon.Entry("wooden").finePOSes.push_back(Sense("ADJ", "木製", "NAno"));
    lexicon.Entry("quietly").finePOSes.push_back(Sense("ADV", "しんと", "ADV"));
    lexicon.Entry("easy").finePOSes.push_back(Sense("ADJ", "易しい", "ADJ"));
    core.Entry("easily");
    const std::set<std::string> adverbs = {"deeply", "quietly", "woodenly", "easily"};
    EXPECT_EQ(DeriveAdverbsFromAdjectives(lexicon, core, [&](const std::string& w) { return adverbs.count(w) > 0; }),
              2u);
    EXPECT_EQ(Senses(lexicon, "deeply"), std::vector<std::string>{"ADV: 深く/ADV"});
    EXPECT_EQ(Senses(lexicon, "quietly"), std::vector<std::string>{"ADV: 静かに/ADV しんと/ADV"});
    EXPECT_EQ(lexicon.FindLeader("quietly", "ADV")->paraphrases[1].weight, -2048);
    EXPECT_FALSE(lexicon.entries.count("woodenly"));  // a no-adjective makes no adverb
    EXPECT_FALSE(lexicon.entries.count("easily"));    // the core's own word
}

}  // namespace
}  // namespace pennaro
