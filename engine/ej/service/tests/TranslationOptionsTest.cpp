// The translator's options from a decoded preference set, and the decoding
// of the engine's default set for the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "engine/common/UserDataFolder.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationOptions.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/files/SuitePaths.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

Dictionary_EX Numbered(std::uint16_t number) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(static_cast<std::int16_t>(number));
    return dictionary;
}

std::string CompiledBytes(std::uint16_t id) {
    FixtureDictionary dictionary;
    dictionary.id = id;
    return WriteFixtureDictionary(dictionary);
}

TEST(TranslationOptionsTest, SpeedFallsJustShortOfTheCode) {
    const struct {
        int code;
        std::uint16_t speed;
    } rows[] = {{0, 0}, {25, 24}, {50, 49}, {75, 74}, {100, 99}};
    for (const auto& row : rows) EXPECT_EQ(SpeedOfTranslationSpeed(row.code), row.speed) << row.code;
}

TEST(TranslationOptionsTest, DictionaryWeightsByNumber) {
    DecorePrefs prefs;
    prefs.dictionaries = {Numbered(10001), Numbered(10002), Numbered(1), Numbered(100)};
    const DictionaryWeights& w = TranslationOptionsFrom(prefs).options.dictionaryPriorities;
    EXPECT_TRUE(w.valid);
    EXPECT_DOUBLE_EQ(w.range, 2.0);
    EXPECT_DOUBLE_EQ(w.GetWeight(10001), 0.0);
    EXPECT_NEAR(w.GetWeight(10002), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(w.GetWeight(1), 1.0);
    EXPECT_DOUBLE_EQ(w.GetWeight(100), 2.0);
}

// Each decoded value changed alone, and the option it gives.
TEST(TranslationOptionsTest, MappingTable) {
    struct Case {
        const char* name;
        std::function<void(DecorePrefs&)> set;
        std::function<bool(const DefaultTranslation&)> holds;
    };
    const Case cases[] = {
        {"search limit 0", [](DecorePrefs& p) { p.options[kAlwaysOneOption] = 0; },
         [](const DefaultTranslation& d) {
             return d.options.scoreLevel == 8 && d.options.userWeight == float(8 * 0.11 * 0.01);
         }},
        {"search limit 2", [](DecorePrefs& p) { p.options[kAlwaysOneOption] = 2; },
         [](const DefaultTranslation& d) { return d.options.scoreLevel == 50; }},
        {"speed", [](DecorePrefs& p) { p.speed = 75; },
         [](const DefaultTranslation& d) { return d.options.searchLevel == 74; }},
        {"they 1", [](DecorePrefs& p) { p.options[kTheyTranslationOption] = 1; },
         [](const DefaultTranslation& d) {
             return d.options.styleCode == 42 &&
                    d.options.styleSwitches == std::array<std::uint8_t, 3>{1, 0, 0};
         }},
        {"they 3", [](DecorePrefs& p) { p.options[kTheyTranslationOption] = 3; },
         [](const DefaultTranslation& d) {
             return d.options.styleCode == 44 &&
                    d.options.styleSwitches == std::array<std::uint8_t, 3>{0, 0, 1};
         }},
        {"politeness Da", [](DecorePrefs& p) { p.options[kPolitenessOption] = 0; },
         [](const DefaultTranslation& d) { return d.options.politenessCode == 21; }},
        {"politeness Dearu", [](DecorePrefs& p) { p.options[kPolitenessOption] = 2; },
         [](const DefaultTranslation& d) { return d.options.politenessCode == 23; }},
        {"digits DBCS", [](DecorePrefs& p) { p.options[kDigitTranslationOption] = 0; },
         [](const DefaultTranslation& d) { return d.options.digitMode == 2; }},
        {"digits ASCII", [](DecorePrefs& p) { p.options[kDigitTranslationOption] = 1; },
         [](const DefaultTranslation& d) { return d.options.digitMode == 1; }},
        {"proper nouns English", [](DecorePrefs& p) { p.options[kProperNounsOption] = 0; },
         [](const DefaultTranslation& d) { return d.options.properNounMode == 11; }},
        {"proper nouns JapEng", [](DecorePrefs& p) { p.options[kProperNounsOption] = 2; },
         [](const DefaultTranslation& d) { return d.options.properNounMode == 13; }},
        {"you removed", [](DecorePrefs& p) { p.options[kTranslationOfYouOption] = 1; },
         [](const DefaultTranslation& d) { return d.options.youTranslation == 1; }},
        {"a code outside its table", [](DecorePrefs& p) { p.options[kPolitenessOption] = 7; },
         [](const DefaultTranslation& d) {
             return d.options.politenessCode == TranslatorOptions{}.politenessCode;
         }},
        {"modal positions", [](DecorePrefs& p) {
             p.options[1] = 2;
             p.options[28] = 3;
         },
         [](const DefaultTranslation& d) {
             return d.options.optionValues[0] == 2 && d.options.optionValues[27] == 3 &&
                    d.options.optionValues[1] == 0;
         }},
        {"technical fields", [](DecorePrefs& p) { p.technicalFields[19] = 1; },
         [](const DefaultTranslation& d) { return d.options.optionSwitches[19] == 1; }},
        {"flags", [](DecorePrefs& p) {
             p.flags = {0, 1, 1, 1, 0, 1};
             p.moreFlags[0] = 1;
         },
         [](const DefaultTranslation& d) {
             return d.flags.variant2Allowed == 0 && d.flags.variant5Allowed == 1 &&
                    d.options.showArts == 1 && d.options.dialogScores == 1 &&
                    d.options.parenAtEndScores == 0 && d.options.reserved == 1 &&
                    d.options.showGloms == 1;
         }},
        {"general text", [](DecorePrefs& p) { p.options[kDomainTypeOption] = 0; },
         [](const DefaultTranslation& d) { return d.flags.firstDomainActive == 0; }},
    };
    for (const Case& c : cases) {
        DecorePrefs prefs;
        c.set(prefs);
        EXPECT_TRUE(c.holds(TranslationOptionsFrom(prefs))) << c.name;
    }
}

// Every row of DefaultOptions.md agrees with the decoded default set, and
// the table names every field it should.
TEST(TranslationOptionsTest, TheDefaultOptionsTableAgrees) {
    const DefaultTranslation d = DefaultTranslationFor({Numbered(1)});
    const TranslatorOptions& o = d.options;
    using Read = std::function<double(std::size_t)>;
    struct Field {
        std::size_t size;
        Read read;
    };
    const std::map<std::string, Field> fields = {
        {"politenessCode", {1, [&](std::size_t) { return o.politenessCode; }}},
        {"youTranslation", {1, [&](std::size_t) { return o.youTranslation; }}},
        {"properNounMode", {1, [&](std::size_t) { return o.properNounMode; }}},
        {"showGloms", {1, [&](std::size_t) { return o.showGloms; }}},
        {"showArts", {1, [&](std::size_t) { return o.showArts; }}},
        {"searchLevel", {1, [&](std::size_t) { return o.searchLevel; }}},
        {"scoreLevel", {1, [&](std::size_t) { return o.scoreLevel; }}},
        {"userWeight", {1, [&](std::size_t) { return o.userWeight; }}},
        {"dialogScores", {1, [&](std::size_t) { return o.dialogScores; }}},
        {"parenAtEndScores", {1, [&](std::size_t) { return o.parenAtEndScores; }}},
        {"reserved", {1, [&](std::size_t) { return o.reserved; }}},
        {"styleCode", {1, [&](std::size_t) { return o.styleCode; }}},
        {"styleSwitches", {3, [&](std::size_t i) { return o.styleSwitches[i]; }}},
        {"digitMode", {1, [&](std::size_t) { return o.digitMode; }}},
        {"optionValues", {28, [&](std::size_t i) { return o.optionValues[i]; }}},
        {"optionSwitches", {20, [&](std::size_t i) { return o.optionSwitches[i]; }}},
        {"variant2Allowed", {1, [&](std::size_t) { return d.flags.variant2Allowed; }}},
        {"variant5Allowed", {1, [&](std::size_t) { return d.flags.variant5Allowed; }}},
        {"firstDomainActive", {1, [&](std::size_t) { return d.flags.firstDomainActive; }}},
    };
    std::ifstream table(DEFAULT_OPTIONS_TABLE);
    ASSERT_TRUE(table) << DEFAULT_OPTIONS_TABLE;
    // | preference | default | `field` [a-b] | value | note |
    const std::regex row(R"(^\|[^|]*\|[^|]*\| *`(\w+)`(?: (\d+)-(\d+))? *\| *([-0-9.]+) *\|.*)");
    std::map<std::string, std::vector<bool>> covered;
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        ++rows;
        SCOPED_TRACE(line);
        const auto field = fields.find(m[1]);
        ASSERT_NE(field, fields.end()) << "a field the test does not know";
        std::size_t first = 0, last = 0;
        if (m[2].matched) {
            first = std::stoul(m[2]);
            last = std::stoul(m[3]);
        }
        ASSERT_LT(last, field->second.size);
        ASSERT_EQ(m[2].matched, field->second.size > 1) << "arrays name their positions";
        const double value = std::stod(m[4]);
        auto& seen = covered[m[1]];
        seen.resize(field->second.size);
        for (std::size_t i = first; i <= last; ++i) {
            EXPECT_NEAR(field->second.read(i), value, 1e-6) << m[1] << " " << i;
            seen[i] = true;
        }
    }
    EXPECT_GE(rows, 1);
    for (const auto& [name, field] : fields) {
        const auto& seen = covered[name];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(field.size))
            << name << " is not listed whole";
    }
}

// The command line's set: the default list from the program folder, or the
// files it names, opened where they are.
class HostPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = MakeTestFolder("program");
        WriteTestFile(program_ + "/" + kMainSystemDictionaryName, CompiledBytes(1));
        SetProgramFolderOverride(program_);
        sink_ = MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        SetProgramFolderOverride("");
        SetUserDictionaryOpener({});
        SetMemoryArchiveOpener({});
    }
    LoggedError Fails(const HostDictionaries& host) {
        sink_->logged.clear();
        try {
            DecodeHostPreferences(host, sink_.Get());
            ADD_FAILURE() << "no failure";
        } catch (long hr) {
            EXPECT_EQ(hr, E_ALREADY_REPORTED);
        }
        EXPECT_EQ(sink_->logged.size(), 1u);
        return sink_->logged.empty() ? LoggedError{} : sink_->logged[0];
    }

    std::string program_;
    ComPtr<RecordingErrorSink> sink_;
};

TEST_F(HostPreferencesTest, TheDefaultSetWithoutLearning) {
    const auto record = DecodeHostPreferences({}, sink_.Get());
    EXPECT_EQ(record->names.names,
              std::vector<std::string>{"builtin://Quillon E to J Dictionary.sdej"});
    const DefaultTranslation d = TranslationOptionsFrom(record->options);
    EXPECT_EQ(d.options.politenessCode, 22);
    EXPECT_TRUE(sink_->logged.empty());
    // The default set learns; the command line does not.
    EXPECT_FALSE(fs::exists(GetUserDataFolder(kLearningFolder) + "/_PENNAROUSER"));
}

TEST_F(HostPreferencesTest, DictionariesAtTheirOwnPaths) {
    const std::string elsewhere = MakeTestFolder("elsewhere");
    WriteTestFile(elsewhere + "/mine.sdej", CompiledBytes(5));
    // A file of the same name in the program folder is not the one opened.
    WriteTestFile(program_ + "/mine.sdej", CompiledBytes(6));
    WriteTestFile(elsewhere + "/tech.td", CompiledBytes(300));
    const auto record =
        DecodeHostPreferences({{elsewhere + "/mine.sdej", elsewhere + "/tech.td"}, {}}, sink_.Get());
    EXPECT_EQ(record->names.numbers, (std::vector<std::uint32_t>{5, 300}));
    ASSERT_EQ(record->options.dictionaries.size(), 2u);

    const LoggedError e = Fails({{elsewhere + "/missing.sdej"}, {}});
    EXPECT_EQ(e.severity, 3);
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(elsewhere + "/missing.sdej"));
    EXPECT_NE(e.summary.find(u"missing.sdej"), std::u16string::npos);
}

TEST_F(HostPreferencesTest, UserDictionariesAtTheirOwnPaths) {
    const std::string mine = MakeTestFolder("mine") + "/words.MQUEJ";
    // Until the user dictionary store opens them, naming one fails with the
    // file's name.
    const LoggedError e = Fails({{}, {mine}});
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(mine));

    std::vector<std::string> opened;
    SetUserDictionaryOpener([&](const std::string& path, std::uint16_t number) {
        opened.push_back(path);
        return Numbered(number);
    });
    const auto record = DecodeHostPreferences({{}, {mine}}, sink_.Get());
    EXPECT_EQ(opened, std::vector<std::string>{mine});
    EXPECT_EQ(record->names.numbers, (std::vector<std::uint32_t>{10001, 1}));
}

}  // namespace
}  // namespace pennaro::testing
