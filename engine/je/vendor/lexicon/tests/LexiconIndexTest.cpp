#include "engine/je/vendor/lexicon/LexiconIndex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je {
namespace {

using testing::Sjis;

LexiconEntry Entry(const char* head, const char* reading, std::vector<std::string> tags,
                   std::vector<std::string> glosses, bool common = false) {
    LexiconEntry e;
    e.headword = Sjis(head);
    e.reading = Sjis(reading);
    e.common = common;
    LexiconSense sense;
    sense.tags = std::move(tags);
    for (auto& g : glosses) sense.glosses.push_back({g, "note of " + g, EnglishPartOfSpeech::kNoun});
    e.senses.push_back(std::move(sense));
    return e;
}

TEST(LexiconIndex, FindsEntriesByWrittenFormAndReadingInIndexOrder) {
    const std::vector<LexiconEntry> entries = {
        Entry("端", "はし", {"n"}, {"edge"}), Entry("橋", "はし", {"n"}, {"bridge"}, true),
        Entry("はし", "", {"n"}, {"kana"}), Entry("犬", "いぬ", {"n"}, {"dog", "hound"})};
    auto index = LexiconIndex::FromBytes(WriteLexiconIndex(entries));
    EXPECT_EQ(index->EntryCount(), 4u);
    EXPECT_EQ(index->KeyCount(), 7u);  // 端 橋 はし(x3 rows) 犬 いぬ

    auto hashi = index->Find(Sjis("はし"));
    ASSERT_EQ(hashi.size(), 3u);
    EXPECT_EQ(hashi[0].headword, Sjis("端"));
    EXPECT_EQ(hashi[1].headword, Sjis("橋"));
    EXPECT_TRUE(hashi[1].common);
    EXPECT_FALSE(hashi[0].common);
    EXPECT_EQ(hashi[2].headword, Sjis("はし"));
    EXPECT_LT(hashi[0].order, hashi[1].order);

    auto dog = index->Find(Sjis("犬"));
    ASSERT_EQ(dog.size(), 1u);
    ASSERT_EQ(dog[0].senses.size(), 1u);
    EXPECT_EQ(dog[0].senses[0].tags, std::vector<std::string>{"n"});
    ASSERT_EQ(dog[0].senses[0].glosses.size(), 2u);
    EXPECT_EQ(dog[0].senses[0].glosses[1].text, "hound");
    EXPECT_EQ(dog[0].senses[0].glosses[1].note, "note of hound");
    EXPECT_EQ(dog[0].reading, Sjis("いぬ"));
    EXPECT_EQ(index->Find(Sjis("いぬ")).size(), 1u);

    EXPECT_TRUE(index->Find(Sjis("猫")).empty());
    EXPECT_TRUE(index->Find("").empty());
    EXPECT_FALSE(index->Contains(Sjis("は")));  // a prefix of a key is no key
    EXPECT_TRUE(index->Contains(Sjis("橋")));
}

TEST(LexiconIndex, EnglishFormsAreFoundOnlyAsForms) {
    LexiconEntry forms;
    forms.headword = "go";
    forms.englishForms = true;
    LexiconSense verb;
    verb.tags = {"v"};
    for (const char* f : {"goes", "went", "gone", "going"}) verb.glosses.push_back({f, "", EnglishPartOfSpeech::kVerb});
    forms.senses.push_back(verb);
    // An EDICT entry with the same ASCII headword stays a word entry.
    const std::vector<LexiconEntry> entries = {Entry("go", "", {"n"}, {"go (game)"}), forms};
    auto index = LexiconIndex::FromBytes(WriteLexiconIndex(entries));
    auto words = index->Find("go");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_FALSE(words[0].englishForms);
    EXPECT_EQ(words[0].senses[0].glosses[0].text, "go (game)");
    auto found = index->FindEnglishForms("go");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].englishForms);
    ASSERT_EQ(found[0].senses.size(), 1u);
    EXPECT_EQ(found[0].senses[0].tags, std::vector<std::string>{"v"});
    EXPECT_EQ(found[0].senses[0].glosses[1].text, "went");
    EXPECT_TRUE(index->FindEnglishForms("went").empty());
}

TEST(LexiconIndex, SavesReadOnlyAndReplacesAWholeFile) {
    const std::string path = pennaro::testing::MakeTestFolder("SYS") + "/jesystem.jtd";
    SaveLexiconIndex(path, {Entry("犬", "いぬ", {"n"}, {"dog"})});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    auto first = LexiconIndex::Open(path);
    ASSERT_EQ(first->Find(Sjis("犬")).size(), 1u);

    // A rebuild renames a new file over the read-only one; the open mapping
    // keeps the old contents.
    SaveLexiconIndex(path, {Entry("猫", "ねこ", {"n"}, {"cat"})});
    auto second = LexiconIndex::Open(path);
    EXPECT_TRUE(second->Find(Sjis("犬")).empty());
    EXPECT_EQ(second->Find(Sjis("猫")).size(), 1u);
    EXPECT_EQ(first->Find(Sjis("犬")).size(), 1u);
}

TEST(LexiconIndex, DamageIsAClearError) {
    const std::string good = WriteLexiconIndex({Entry("犬", "いぬ", {"n"}, {"dog"})});
    auto damaged = [&](auto change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "not a dictionary index"},
        {"other magic", damaged([](std::string& b) { b[0] = 'X'; }), "not a dictionary index"},
        {"later version", damaged([](std::string& b) { b[8] = 2; }), "another version"},
        {"cut short", good.substr(0, good.size() - 1), "length is not the recorded one"},
        {"longer", good + "x", "length is not the recorded one"},
        {"key count", damaged([](std::string& b) { b[16] = 100; }), "tables do not fit"},
    };
    for (const auto& c : cases) {
        try {
            LexiconIndex::FromBytes(c.bytes, "idx");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const LexiconIndexError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("idx"), std::string::npos) << c.what;
        }
    }

    // A record that runs past the end is found when it is read.
    std::string bytes = good;
    const std::size_t blob = kLexiconIndexHeaderSize + 2 * 12;
    bytes[blob + 2] = '\xff';  // the headword's length
    auto index = LexiconIndex::FromBytes(bytes, "idx");
    EXPECT_THROW(index->Find(Sjis("いぬ")), LexiconIndexError);
    EXPECT_THROW(LexiconIndex::Open(pennaro::testing::TestHome() + "/missing.jtd"), LexiconIndexError);
}

TEST(LexiconIndex, RefusesTextsBeyondTheirLengthFields) {
    LexiconEntry e = Entry("犬", "いぬ", {std::string(300, 'n')}, {"dog"});
    EXPECT_THROW(WriteLexiconIndex({e}), LexiconIndexError);
    EXPECT_THROW(WriteLexiconIndex({Entry("", "", {"n"}, {"x"})}), LexiconIndexError);
}

TEST(LexiconIndex, TheSampleHoldsTheCoreListFirst) {
    const LexiconIndex& index = testing::SampleIndex();
    auto genki = index.Find(Sjis("元気"));
    ASSERT_EQ(genki.size(), 2u);
    EXPECT_TRUE(genki[0].core);
    EXPECT_FALSE(genki[1].core);
    EXPECT_EQ(genki[1].senses[0].glosses[0].text, "lively");
    // Verbs lose "to"; notes leave the word.
    auto run = index.Find(Sjis("走る"));
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].senses[0].glosses[0].text, "run");
    EXPECT_EQ(run[0].senses[1].glosses[0].text, "travel");
    EXPECT_EQ(run[0].senses[1].glosses[0].note, "movement of vehicles");
    EXPECT_EQ(run[0].senses[0].glosses[0].partOfSpeech, EnglishPartOfSpeech::kVerb);
}

}  // namespace
}  // namespace pennaro::je
