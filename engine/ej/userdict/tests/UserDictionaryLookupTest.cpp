// User dictionaries in sentence lookup: a composite of a user dictionary and
// the bundled system dictionary puts the user's readings into the chart.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/MorphologyServices.h"
#include "engine/ej/lookup/tests/TestSentence.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictionaryModel.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::int16_t kUserId = 10001;

Dictionary_EX SystemDictionary() {
    const std::string path = std::string(PENNARO_EJ_DATA_DIR) + "/Quillon E to J Dictionary.sdej";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    return ReadCompiledDictionary(fd);
}

struct Reading {
    std::int16_t dictionary;
    std::string target;
    std::string features;
    std::int16_t weight;
};

std::vector<Reading> ReadingsOver(const Chart& chart, std::size_t first, std::size_t last) {
    std::vector<Reading> readings;
    for (const LexicalItem& item : chart.Cell(first, last).items) {
        const FinePOS_EX& fp = chart.ChoiceOf(item);
        const FeatureStrings f = fp.GetFeatureStrings();
        readings.push_back({fp.GetEntry().GetDictionary().GetDictionaryId(),
                            fp.GetParaphrases().Current().GetListedTargetText(),
                            std::string(f.fields[0]) + "|" + f.fields[1] + "|" + f.fields[2],
                            fp.GetFinePOSWeight()});
    }
    return readings;
}

class UserDictionaryLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<IDispatch> object;
        OpenEJUserDictionaryFile(&object, Utf8ToWide(folder.Path() + "/WORDS.MQUEJ"), 0);
        ComPtr<IUDFile> file;
        ASSERT_EQ(object.As(&file), S_OK);
        for (const UDEntryInOSS_EX& entry :
             {test::NounEntry(u"book", u"", u"ブック"), test::NounEntry(u"mouse", u"mice", u"ネズミ"),
              test::NounEntry(u"kettle", u"kettles", u"ケトル"), test::NounEntry(u"glorp", u"", u"グロープ"),
              test::VerbEntry(AdvancedVerbSubtype::VT_part,
                              {u"look up", u"looked up", u"looked up", u"looks up", u"looking up"}, {u"を"}),
              test::VerbEntry(AdvancedVerbSubtype::VT,
                              {u"consult", u"consulted", u"consulted", u"consults", u"consulting"}, {u"を"})}) {
            ComPtr<IUDEntryGroup> group;
            group.Attach(NewUDEntryGroup(entry));
            ASSERT_EQ(file->AddEntry(group.Get(), nullptr), S_OK);
        }
        user = MakeUserDictionary(object.Get(), true, testing::ShippedTables().morphology);
        user.SetDictionaryId(kUserId);
        set = MakeRewritingComposite({user, SystemDictionary()}, testing::ShippedTables());
    }
    test::ScratchFolder folder;
    Dictionary_EX user;
    Dictionary_EX set;
    LookupServices services = MakeLookupServices(testing::ShippedTables().morphology);
};

TEST_F(UserDictionaryLookup, TheUserNounIsInTheChartWithItsDictionaryAndWeight) {
    TestSentence sentence({"I", "read", "a", "book"});
    Chart chart;
    LexicalLookup(sentence.analysis(), chart, services).Run(set);
    int user = 0, system = 0;
    for (const Reading& r : ReadingsOver(chart, 3, 3)) {
        if (r.dictionary == kUserId) {
            ++user;
            EXPECT_EQ(r.target, ConvertWideToNarrowAnsi(u"ブック"));
            EXPECT_EQ(r.weight, 0);  // the UD_N template's
            EXPECT_EQ(r.features.substr(0, 4), "SSSC") << r.features;
        } else {
            ++system;
        }
    }
    // One user reading (the singular: no derived reading beside it).
    EXPECT_EQ(user, 1);
    EXPECT_GT(system, 0);
}

// Each form of a user noun is read once: a stored plural is not derived a
// second time, and a singular whose plural is stored gets no derived one.
TEST_F(UserDictionaryLookup, UserNounFormsAreReadOnce) {
    struct Row {
        const char* word;
        int userReadings;
        const char* code;  // start of the reading's feature string
    } rows[] = {
        {"mouse", 1, "SSS"}, {"mice", 1, "PPP"}, {"mouses", 0, ""},
        {"kettle", 1, "SSS"}, {"kettles", 1, "PPP"},
        {"glorp", 1, "SSS"}, {"glorps", 0, ""},
    };
    for (const Row& row : rows) {
        TestSentence sentence({"the", row.word});
        Chart chart;
        LexicalLookup(sentence.analysis(), chart, services).Run(set);
        std::vector<std::string> user;
        for (const Reading& r : ReadingsOver(chart, 1, 1))
            if (r.dictionary == kUserId) user.push_back(r.features);
        EXPECT_EQ(static_cast<int>(user.size()), row.userReadings) << row.word << ::testing::PrintToString(user);
        for (const std::string& f : user) EXPECT_TRUE(f.starts_with(row.code)) << row.word << " " << f;
    }
}

// A user noun stored without its plural gets no plural reading made by the
// affix rules: a stem entry of a user dictionary (ids 10000 to 30000) is
// never used for a derivation. Numbered out of that range, the same noun
// derives "glorps", so its noun features do fit the plural rule: the id is
// what keeps it out.
TEST_F(UserDictionaryLookup, NoRegularPluralIsDerivedFromAUserNoun) {
    const std::string glorp = ConvertWideToNarrowAnsi(u"グロープ");
    struct Row {
        std::int16_t id;
        int derived;  // plural readings of "glorps" translated as the noun
    } rows[] = {{10000, 0}, {kUserId, 0}, {30000, 0}, {9999, 1}, {30001, 1}};
    for (const Row& row : rows) {
        user.SetDictionaryId(row.id);
        const Dictionary_EX numbered = MakeRewritingComposite({user, SystemDictionary()}, testing::ShippedTables());
        int derived = 0;
        for (auto it = numbered.Lookup("glorps"); !it.AtEnd(); it.Advance()) {
            for (auto fp = it.Current().GetFinePOSes(); !fp.AtEnd(); fp.Advance()) {
                if (fp.Current().GetParaphrases().Current().GetListedTargetText() != glorp) continue;
                ++derived;
                EXPECT_EQ(std::string(fp.Current().GetFeatureStrings().fields[0]).substr(0, 3), "PPP") << row.id;
            }
        }
        EXPECT_EQ(derived, row.derived) << row.id;
        EXPECT_EQ(numbered.Lookup("glorp").AtEnd(), false) << row.id;
    }
}

// The dictionary set lookup reads: the user's phrasal verb "look up" is
// found under its past "looked" (past, and past participle only), with its
// particle in the feature strings and the user dictionary's id.
TEST_F(UserDictionaryLookup, TheUserPhrasalVerbIsFoundForItsPast) {
    std::vector<std::string> found;
    for (auto it = set.Lookup("looked"); !it.AtEnd(); it.Advance()) {
        const FinePOS_EX fp = it.Current().GetFinePOSes().Current();
        if (fp.GetEntry().GetDictionary().GetDictionaryId() != kUserId) continue;
        const FeatureStrings f = fp.GetFeatureStrings();
        found.push_back(std::string(f.fields[0]).substr(0, 4) + "|" + f.fields[1]);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"C2_0|up", "C__D|up"}));
}

// Sentence lookup keeps the user's phrasal verb where its particle stands in
// the sentence, after the object too (looked it up): the system dictionary
// reads up as a particle word, which names it. Without the particle it keeps
// none of the phrasal verb's readings.
TEST_F(UserDictionaryLookup, TheUserPhrasalVerbIsInTheChartWhereItsParticleIs) {
    struct Row {
        std::vector<std::string> words;
        std::vector<std::string> userReadings;  // over "looked"
    } rows[] = {
        {{"I", "looked", "it", "up"}, {"C2_0|up", "C__D|up"}},
        {{"I", "looked", "up", "the", "word"}, {"C2_0|up", "C__D|up"}},
        {{"I", "looked", "at", "it"}, {}},
    };
    for (const Row& row : rows) {
        TestSentence sentence(row.words);
        Chart chart;
        LexicalLookup(sentence.analysis(), chart, services).Run(set);
        std::vector<std::string> user;
        for (const Reading& r : ReadingsOver(chart, 1, 1)) {
            if (r.dictionary != kUserId) continue;
            const std::size_t first = r.features.find('|');
            const std::size_t second = r.features.find('|', first + 1);
            user.push_back(r.features.substr(0, 4) + "|" + r.features.substr(first + 1, second - first - 1));
        }
        EXPECT_EQ(user, row.userReadings) << ::testing::PrintToString(row.words);
    }
}

// A plain user verb with its own past participle is read in every form with
// the weight of a dictionary word, so that it wins over the system's reading
// as its base form does: its past and past participle used to weigh as a
// guessed word's and lost to the system's verb.
TEST_F(UserDictionaryLookup, AUserVerbWeighsAsMuchInEveryForm) {
    const struct {
        std::vector<std::string> words;
        std::size_t verb;
        std::vector<std::string> userReadings;  // string 0's first four places and the weight
    } rows[] = {
        {{"I", "consult", "the", "book"}, 1, {"P1I0 0"}},
        {{"He", "consults", "the", "book"}, 1, {"S1__ 0"}},
        {{"He", "consulted", "the", "book"}, 1, {"C2_0 0", "C__D 0"}},
        {{"He", "has", "consulted", "the", "book"}, 2, {"C2_0 0", "C__D 0"}},
        {{"He", "is", "consulting", "the", "book"}, 2, {"C_G0 0"}},
    };
    for (const auto& row : rows) {
        TestSentence sentence(row.words);
        Chart chart;
        LexicalLookup(sentence.analysis(), chart, services).Run(set);
        std::vector<std::string> user;
        for (const Reading& r : ReadingsOver(chart, row.verb, row.verb))
            if (r.dictionary == kUserId) user.push_back(r.features.substr(0, 4) + " " + std::to_string(r.weight));
        EXPECT_EQ(user, row.userReadings) << ::testing::PrintToString(row.words);
    }
}

}  // namespace
}  // namespace pennaro
