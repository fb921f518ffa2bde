#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "platform/files/SuitePaths.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::string& path) {
    return fs::is_directory(path);
}

TEST(RegistryStringsTest, StringsOfAnyLengthOnly) {
    const std::string longValue(300, 'v');
    SetRegistryString(HKEY_CURRENT_USER, kProductInfoKey, "Long", longValue);
    SetRegistryString(HKEY_CURRENT_USER, kProductInfoKey, "Expand", "%HOME%", REG_EXPAND_SZ);
    SetRegistryDword(HKEY_CURRENT_USER, kProductInfoKey, "Number", 7);
    std::string text = "kept";
    EXPECT_FALSE(ReadRegistryStringValue(HKEY_CURRENT_USER, kProductInfoKey, "Number", text));
    EXPECT_FALSE(ReadRegistryStringValue(HKEY_CURRENT_USER, kProductInfoKey, "Missing", text));
    EXPECT_FALSE(ReadRegistryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\NoSuchKey", "Long", text));
    EXPECT_EQ(text, "kept");
    ASSERT_TRUE(ReadRegistryStringValue(HKEY_CURRENT_USER, kProductInfoKey, "Long", text));
    EXPECT_EQ(text, longValue);
    ASSERT_TRUE(ReadRegistryStringValue(HKEY_CURRENT_USER, kProductInfoKey, "Expand", text));
    EXPECT_EQ(text, "%HOME%");
}

// One case of the user data root, each in its own test home.
struct RootCase {
    const char* name;
    // What the user's and the machine's UserPathRoot hold; "<home>" stands
    // for the test home, "<long>" for a 300-character folder chain.
    const char* user;  // null: absent
    const char* machine;
    bool userIsNumber;
    const char* expected;  // "<data>" stands for the suite's user data folder
};

std::string Expand(std::string text) {
    std::string longChain;
    while (longChain.size() < 300) longChain += "/folder-of-a-long-chain";
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<home>", TestHome()},
                                      {"<data>", UserDataFolder()},
                                      {"<long>", longChain.substr(1)}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), value);
    }
    return text;
}

class UserDataRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(UserDataRootTest, Composition) {
    const RootCase& c = GetParam();
    if (c.userIsNumber) {
        SetRegistryDword(HKEY_CURRENT_USER, kProductInfoKey, "UserPathRoot", 5);
    } else if (c.user) {
        SetRegistryString(HKEY_CURRENT_USER, kProductInfoKey, "UserPathRoot", Expand(c.user));
    }
    if (c.machine) {
        SetRegistryString(HKEY_LOCAL_MACHINE, kProductInfoKey, "UserPathRoot", Expand(c.machine));
    }
    const std::string folder = GetUserDataFolder(kUserDictionaryFolder);
    EXPECT_EQ(folder, Expand(c.expected));
    EXPECT_TRUE(IsFolder(folder));
}

const RootCase kRootCases[] = {
    {"none", nullptr, nullptr, false, "<data>/EJTranslation/USER"},
    {"user only", "<home>/mine", nullptr, false, "<data>/EJTranslation/USER"},
    {"both", "<home>/mine\\", "Pennaro\\Users", false,
     "<home>/mine/Pennaro/Users/EJTranslation/USER"},
    {"user empty", "", "rel", false, "<data>/rel/EJTranslation/USER"},
    {"user a number", nullptr, "rel", true, "<data>/rel/EJTranslation/USER"},
    {"machine only", nullptr, "rel", false, "<data>/rel/EJTranslation/USER"},
    {"long user value", "<home>/<long>", "r", false, "<home>/<long>/r/EJTranslation/USER"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UserDataRootTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(UserDataLocationsTest, UserOnlyMakesNothingBelowTheUsersFolder) {
    SetRegistryString(HKEY_CURRENT_USER, kProductInfoKey, "UserPathRoot", TestHome() + "/mine");
    GetUserDataFolder(kUserDictionaryFolder);
    EXPECT_FALSE(fs::exists(TestHome() + "/mine"));
}

TEST(UserDataLocationsTest, TechnicalFolder) {
    const std::string program = MakeTestFolder("program");
    SetProgramFolderOverride(program);
    EXPECT_EQ(GetTechnicalDictionaryFolder("TD"), program + "/TD");
    EXPECT_TRUE(IsFolder(program + "/TD"));
    SetRegistryString(HKEY_LOCAL_MACHINE, kTechnicalDictionaryKey, "InstallFolder",
                      TestHome() + "\\machine\\");
    EXPECT_EQ(GetTechnicalDictionaryFolder("TD"), TestHome() + "/machine");
    SetRegistryString(HKEY_CURRENT_USER, kTechnicalDictionaryKey, "InstallFolder",
                      TestHome() + "/user");
    EXPECT_EQ(GetTechnicalDictionaryFolder(), TestHome() + "/user");
    EXPECT_TRUE(IsFolder(TestHome() + "/user"));
    SetProgramFolderOverride("");
}

TEST(UserDataLocationsTest, ListingOfEachKind) {
    const std::string user = GetUserDataFolder(kUserDictionaryFolder);
    WriteTestFile(user + "/one.MQUEJ", "");
    WriteTestFile(user + "/two.mquej", "");
    WriteTestFile(user + "/other.txt", "");
    fs::create_directory(user + "/folder.MQUEJ");
    const std::vector<std::u16string> users = ListUserDataFiles(kUserDictionaryFolder, u".MQUEJ");
    EXPECT_EQ(std::set<std::u16string>(users.begin(), users.end()),
              (std::set<std::u16string>{u"file:///one.MQUEJ", u"file:///two.mquej"}));

    const std::string learning = GetUserDataFolder(kLearningFolder);
    fs::create_directory(learning + "/empty");
    WriteTestFile(learning + "/full/data.bin", "x");
    WriteTestFile(learning + "/stray.MQLEJ", "");
    const std::vector<std::u16string> sets = ListUserDataFiles(kLearningFolder, kLearningExtension);
    EXPECT_EQ(std::set<std::u16string>(sets.begin(), sets.end()),
              (std::set<std::u16string>{u"file:///empty", u"file:///full"}));
    EXPECT_TRUE(ListUserDataFiles(kMemoryArchiveFolder, kMemoryArchiveExtension).empty());
}

TEST(UserDataLocationsTest, FilePathByStem) {
    const std::string folder = GetUserDataFolder(kSentenceEndRuleFolder);
    struct Case {
        const char16_t* name;
        std::string file;
    } cases[] = {
        {u"rules", "rules.SEFEJ"},
        {u"file:///rules.SEFEJ", "rules.SEFEJ"},
        {u"C:\\old\\place\\rules.sefej", "rules.SEFEJ"},
        {u"/home/u/rules.SEFEJ", "rules.SEFEJ"},
        {u"my.rules.SEFEJ", "my.rules.SEFEJ"},
        {u"", ".SEFEJ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUserDataFilePath(kSentenceEndRuleFolder, c.name, kSentenceEndRuleExtension),
                  folder + "/" + c.file);
    }
}

TEST(UserDataLocationsTest, NamesAndLocations) {
    EXPECT_EQ(GetFileStem(u"builtin://Quillon E to J Dictionary.sdej"),
              u"Quillon E to J Dictionary");
    EXPECT_EQ(GetFileStem(u"C:name.td"), u"name");
    EXPECT_EQ(GetFileNameWithExtension("a\\b/c.d.e"), "c.d.e");
    EXPECT_EQ(MakeFileLocation(u"x.mquej"), u"file:///x.mquej");
    EXPECT_EQ(MakeFileLocation(u"file:///x.mquej"), u"file:///x.mquej");
    EXPECT_EQ(MakeBuiltInLocation(u"a.sdej"), u"builtin://a.sdej");
    EXPECT_TRUE(IsTechnicalDictionaryFile(u"x.Td"));
    EXPECT_FALSE(IsTechnicalDictionaryFile(u"x.td.bak"));
    EXPECT_TRUE(IsBuiltInLocation(u"builtin://x"));
    EXPECT_FALSE(IsFileLocation(u"FILE:///x"));
}

// The location predicates, narrow and wide, with the same answers.
TEST(UserDataLocationsTest, LocationPredicatesNarrowAndWide) {
    struct Row {
        const char* text;
        bool file;
        bool builtin;
    } rows[] = {
        {"builtin://", false, true},
        {"file:///", true, false},
        {"builtin://Quillon E to J Dictionary.sdej", false, true},
        {"file:///home/me/Words.MQUEJ", true, false},
        {"FILE:///home/me/Words.MQUEJ", false, false},
        {"File:///x", false, false},
        {"Builtin://x.sdej", false, false},
        {"BUILTIN://x.sdej", false, false},
        {" file:///x", false, false},
        {" builtin://x", false, false},
        {"file://x", false, false},
        {"builtin:/x", false, false},
        {"", false, false},
        {"Words.MQUEJ", false, false},
        {"x file:///", false, false},
    };
    for (const Row& row : rows) {
        const std::u16string wide(row.text, row.text + std::char_traits<char>::length(row.text));
        EXPECT_EQ(IsFileLocation(std::string_view(row.text)), row.file) << row.text;
        EXPECT_EQ(IsFileLocationW(wide), row.file) << row.text;
        EXPECT_EQ(IsBuiltinLocation(std::string_view(row.text)), row.builtin) << row.text;
        EXPECT_EQ(IsBuiltinLocationW(wide), row.builtin) << row.text;
    }
    EXPECT_EQ(MakeBuiltinLocation("a.sdej"), "builtin://a.sdej");
    EXPECT_EQ(MakeBuiltinLocation(""), "builtin://");
    // The name is not checked for a prefix of its own.
    EXPECT_EQ(MakeBuiltinLocation("builtin://a.sdej"), "builtin://builtin://a.sdej");
    EXPECT_TRUE(IsBuiltinLocation(MakeBuiltinLocation("x")));
}

}  // namespace
}  // namespace pennaro::testing
