// The built library, loaded as the engine loads it: its folder read back
// from the user's VMTLIBPATH value.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/common/ProgramFolder.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/vendor/VendorEntryPointNames.h"
#include "engine/je/vendor/VendorEnvironment.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/tests/LoadedVendorLibrary.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::MakeTestFolder;

// The folder named by VMTLIBPATH, written and read back as the engine does.
std::string LibraryFolderFromRegistry(const std::string& folder) {
    const std::string key(kVendorSettingsKeyPath);
    HKEY handle{};
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle, "VMTLIBPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.data()),
                   static_cast<DWORD>(folder.size()));
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(handle, "VMTLIBPATH", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    return buffer;
}

class VendorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        folders_.system = JeSystemDataFolder();
        folders_.control = MakeTestFolder("CTL");
        folders_.user = MakeTestFolder("USER");
        folders_.temporary = MakeTestFolder("TEMP");
        folders_.technical = MakeTestFolder("TECH");
        WriteVendorFolderValues(folders_);
        library_ = std::make_unique<LoadedVendorLibrary>(LibraryFolderFromRegistry(JeLibraryFolder()));
        ASSERT_TRUE(library_->IsLoaded());
        library_->terminateLibrary();  // whatever an earlier test of this process left
    }
    void TearDown() override {
        if (library_ && library_->IsLoaded()) library_->terminateLibrary();
        SetEngineProgramFolderOverride("");
    }

    void Start() {
        const VendorLibrarySettings settings = DefaultVendorSettings();
        ASSERT_EQ(library_->initializeLibrary(&settings), 0);
        ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
        ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
    }

    std::string Get(const std::string& name) {
        const char* value = nullptr;
        EXPECT_EQ(library_->getEnvironment(VMT_CONTEXT, name.c_str(), &value), 0) << name;
        return value ? value : "";
    }

    std::vector<std::string> Possible(const std::string& name) {
        VendorTextList list{};
        EXPECT_EQ(library_->possibleValues(VMT_CONTEXT, name.c_str(), &list), 0) << name;
        std::vector<std::string> values;
        for (const char* const* text = list.texts; text && *text; ++text) values.emplace_back(*text);
        EXPECT_EQ(values.size(), static_cast<std::size_t>(list.count));
        return values;
    }

    // The failure's code has a text of its own.
    void ExpectKnownFailure(int result, int code, const std::string& what) {
        EXPECT_EQ(result, code) << what;
        EXPECT_EQ(library_->lastError(VMT_CONTEXT), code) << what;
        EXPECT_STRNE(library_->errorMessage(code), library_->errorMessage(-12345)) << what;
    }

    VendorFolderValues folders_;
    std::unique_ptr<LoadedVendorLibrary> library_;
};

TEST_F(VendorLibraryTest, ExportsTheEntryPointsAndNothingElse) {
    for (std::string_view name : kVendorEntryPointNames)
        EXPECT_NE(library_->Find(std::string(name).c_str()), nullptr) << name;
    // The platform code inside stays private, and the fake's controls are not here.
    EXPECT_EQ(library_->Find("_ZN7pennaro6GetACPEv"), nullptr);
    EXPECT_EQ(library_->Find("fake_vendor_reset"), nullptr);
}

TEST_F(VendorLibraryTest, StartsUsesAndTerminatesInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "context first" : "library first");
        const VendorLibrarySettings settings = DefaultVendorSettings();
        ASSERT_EQ(library_->initializeLibrary(&settings), 0);
        ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
        ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
        for (std::string_view name : VendorEnvironmentNames()) {
            const std::string value = Get(std::string(name));
            EXPECT_EQ(SetEnvironmentValue(*library_, std::string(name), value), 0) << name;
            EXPECT_EQ(Get(std::string(name)), value);
            EXPECT_FALSE(Possible(std::string(name)).empty());
        }
        EXPECT_EQ(library_->createDictionary(VMT_CONTEXT, "NEWDIC"), 0);
        EXPECT_EQ(library_->createDictionary(VMT_CONTEXT, "NEWDIC"), kDictionaryExists);
        std::filesystem::remove(JoinPath(folders_.user, "NEWDIC.jud"));
        std::filesystem::remove(JoinPath(folders_.user, "NEWDIC.pri"));
        std::filesystem::remove(JoinPath(folders_.user, "NEWDIC.tem"));
        for (int twice = 0; twice < 2; ++twice) {
            if (order == 0) {
                library_->terminate(VMT_CONTEXT);
                EXPECT_EQ(library_->terminateLibrary(), 0);
            } else {
                EXPECT_EQ(library_->terminateLibrary(), 0);
                library_->terminate(VMT_CONTEXT);
            }
        }
        // Everything is released: the context is gone.
        EXPECT_EQ(library_->setSource(VMT_CONTEXT, "x"), kLibraryNotInitialized);
    }
}

TEST_F(VendorLibraryTest, StartsAgainWithoutTerminating) {
    Start();
    ASSERT_EQ(SetEnvironmentValue(*library_, "GENE_ARTCL", "the"), 0);
    const VendorLibrarySettings settings = DefaultVendorSettings();
    EXPECT_EQ(library_->initializeLibrary(&settings), 0);
    EXPECT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    EXPECT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
    EXPECT_EQ(Get("GENE_ARTCL"), "the");
}

TEST_F(VendorLibraryTest, FailedStartsNameWhatIsMissing) {
    const std::string emptyFolder = MakeTestFolder("EMPTY");
    const struct {
        std::string system;
        int code;
        const char* named;
    } cases[] = {
        {"", kJePathMissing, "JEPATH"},
        {emptyFolder + "/missing", kJePathFolderMissing, "JEPATH"},
        {emptyFolder, kSystemDataFileMissing, "jeuser.master"},
    };
    for (const auto& c : cases) {
        VendorFolderValues values = folders_;
        values.system = c.system;
        WriteVendorFolderValues(values);
        const VendorLibrarySettings settings = DefaultVendorSettings();
        EXPECT_EQ(library_->initializeLibrary(&settings), c.code) << c.named;
        // Asked before context 1 exists, as the engine asks after a failed start.
        EXPECT_EQ(library_->lastError(VMT_CONTEXT), c.code);
        EXPECT_NE(std::string(library_->errorMessage(c.code)).find(c.named), std::string::npos) << c.named;
        EXPECT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), kLibraryNotInitialized);
    }
    VendorLibrarySettings bad = DefaultVendorSettings();
    bad.version = 2;
    ExpectKnownFailure(library_->initializeLibrary(&bad), kBadSettingsRecord, "version");
    ExpectKnownFailure(library_->initializeLibrary(nullptr), kBadSettingsRecord, "null record");
}

TEST_F(VendorLibraryTest, CallsOnMissingContextsFailWithTheirOwnCode) {
    const VendorLibrarySettings settings = DefaultVendorSettings();
    ASSERT_EQ(library_->initializeLibrary(&settings), 0);
    ExpectKnownFailure(library_->setSource(VMT_CONTEXT, "x"), kNoSuchContext, "before creation");
    ExpectKnownFailure(library_->initialize(VMT_CONTEXT, "PennaroV6"), kNoSuchContext, "initialize");
    ExpectKnownFailure(library_->createContext(2, "PennaroV6"), kUnsupportedContext, "context 2");
    ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    EXPECT_EQ(library_->setSource(2, "x"), kNoSuchContext);
    EXPECT_EQ(library_->lastError(2), kNoSuchContext);
    EXPECT_EQ(library_->setSource(VMT_CONTEXT, "x"), 0);
}

TEST_F(VendorLibraryTest, LaterWorkFailsCleanly) {
    Start();
    VendorSentenceResult results[4]{};
    int count = 0;
    const auto translateMany = library_->Resolve<decltype(&mt_exc_trans_mx)>("mt_exc_trans_mx");
    ASSERT_NE(translateMany, nullptr);
    ExpectKnownFailure(translateMany(VMT_CONTEXT, 0, nullptr, 4, &count), kInvalidArgument, "no result records");
    ExpectKnownFailure(translateMany(VMT_CONTEXT, 0, results, 0, &count), kInvalidArgument, "no room");
    ExpectKnownFailure(library_->translate(VMT_CONTEXT, 0, nullptr), kInvalidArgument, "no result record");
    VendorSimilarSentence found{};
    ExpectKnownFailure(library_->searchMemory(VMT_CONTEXT, "x", &found), kNotSupported, "search");
    ExpectKnownFailure(library_->setSource(VMT_CONTEXT, nullptr), kInvalidArgument, "null text");
}

TEST_F(VendorLibraryTest, GivesTheFirstSentenceOfTheSourceNormalised) {
    Start();
    const std::string source = test::Sjis("\u3000 猫です\r\nよ！犬です。");
    ASSERT_EQ(library_->setSource(VMT_CONTEXT, source.c_str()), 0);
    for (int twice = 0; twice < 2; ++twice) {
        VendorSourceSentence sentence{};
        ASSERT_EQ(library_->sourceSentence(VMT_CONTEXT, &sentence), 0);
        ASSERT_NE(sentence.sentence, nullptr);
        EXPECT_EQ(std::string(sentence.sentence), test::Sjis("猫ですよ！"));
        EXPECT_EQ(sentence.length, 10);
    }
    // The library keeps its own copy of the source.
    std::string changing = test::Sjis("一。二。");
    ASSERT_EQ(library_->setSource(VMT_CONTEXT, changing.c_str()), 0);
    changing.assign(changing.size(), 'x');
    VendorSourceSentence sentence{};
    ASSERT_EQ(library_->sourceSentence(VMT_CONTEXT, &sentence), 0);
    EXPECT_EQ(std::string(sentence.sentence), test::Sjis("一。"));
    ASSERT_EQ(library_->setSource(VMT_CONTEXT, " \r\n"), 0);
    ASSERT_EQ(library_->sourceSentence(VMT_CONTEXT, &sentence), 0);
    EXPECT_EQ(sentence.length, 0);
}

TEST_F(VendorLibraryTest, CallsComeFromAnyThread) {
    Start();
    int result = -1;
    std::thread other([&] { result = SetEnvironmentValue(*library_, "TRAN_ABBR", "no"); });
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Get("TRAN_ABBR"), "no");
}

TEST_F(VendorLibraryTest, OptionsStartAtTheEngineDefaults) {
    Start();
    int options = 0;
    for (const JeDefaultPreference& preference : kJeDefaultPreferences) {
        if (preference.vendorName.empty()) continue;
        ++options;
        EXPECT_EQ(Get(std::string(preference.vendorName)), preference.value) << preference.tag;
        const std::vector<std::string> possible = Possible(std::string(preference.vendorName));
        EXPECT_NE(std::find(possible.begin(), possible.end(), preference.value), possible.end());
    }
    EXPECT_EQ(options, 24);
    for (const char* set : {"DICT_USER", "DICT_TECH", "DICT_TM"}) EXPECT_EQ(Get(set), "<DO-NOT-USE>");
}

TEST_F(VendorLibraryTest, RefusesUnknownNamesAndValues) {
    Start();
    const struct {
        const char* name;
        const char* value;
        int code;
    } cases[] = {
        {"NO_SUCH_OPTION", "yes", kUnknownEnvironmentName},
        {"gene_artcl", "the", kUnknownEnvironmentName},
        {"GENE_ARTCL", "The", kEnvironmentValueNotAllowed},
        {"TRAN_ABBR", "", kEnvironmentValueNotAllowed},
        {"SOKUON_MODE", "ON4", kEnvironmentValueNotAllowed},
        {"DICT_USER", "", kDictionaryNotFound},
        {"DICT_USER", "../USER/x", kDictionaryNotFound},
        {"DICT_USER", "a/b/c/d/e/f", kTooManyDictionaries},
        {"DICT_TM", "a/b", kTooManyDictionaries},
        {"DICT_TECH", "absent", kDictionaryNotFound},
    };
    for (const auto& c : cases) {
        const bool known = c.code != kUnknownEnvironmentName;
        const std::string before = known ? Get(c.name) : "";
        ExpectKnownFailure(SetEnvironmentValue(*library_, c.name, c.value), c.code,
                           std::string(c.name) + "=" + c.value);
        if (known) {
            EXPECT_EQ(Get(c.name), before) << c.name;
        }
    }
    const char* value = nullptr;
    ExpectKnownFailure(library_->getEnvironment(VMT_CONTEXT, "NO_SUCH_OPTION", &value), kUnknownEnvironmentName,
                       "get");
    VendorTextList list{};
    ExpectKnownFailure(library_->possibleValues(VMT_CONTEXT, "NO_SUCH_OPTION", &list), kUnknownEnvironmentName,
                       "possible");
}

std::string ReadFile(const std::string& path) { return pennaro::testing::ReadTestFile(path); }

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(VendorLibraryTest, ListsTheDictionariesPresent) {
    const std::string master = JoinPath(folders_.system, "jeuser.master");
    for (const char* name : {"transac", "_PENNAROUSER", "_PENNAROUSER_", "MINE"})
        CopyFile(master, JoinPath(folders_.user, std::string(name) + ".jud"));
    pennaro::testing::WriteTestFile(JoinPath(folders_.user, "notes.txt"), "x");
    pennaro::testing::WriteTestFile(JoinPath(folders_.technical, "MEDICAL.jtd"), "x");
    for (const char* extension : {".tmd", ".tmd2", ".tmd3", ".tmd4"})
        CopyFile(JoinPath(folders_.system, std::string("transac") + extension),
                 JoinPath(folders_.user, std::string("tm2_usr/_PENNAROUSER") + extension));
    Start();
    using Names = std::vector<std::string>;
    EXPECT_EQ(Possible("DICT_USER"), (Names{"MINE", "_PENNAROUSER", "_PENNAROUSER_", "transac", "<DO-NOT-USE>"}));
    EXPECT_EQ(Possible("DICT_TECH"), (Names{"MEDICAL", "<DO-NOT-USE>"}));
    EXPECT_EQ(Possible("DICT_TM"), (Names{"_PENNAROUSER", "<DO-NOT-USE>"}));
    EXPECT_EQ(Possible("GENE_ARTCL"), (Names{"the", "a", "Null", "Default"}));
}

TEST_F(VendorLibraryTest, OpensPlainCopiesOfTheSystemFilesAsEmpty) {
    CopyFile(JoinPath(folders_.system, "jeuser.master"), JoinPath(folders_.user, "COPY.jud"));
    for (const char* extension : {".tmd", ".tmd2", ".tmd3", ".tmd4"})
        CopyFile(JoinPath(folders_.system, std::string("transac") + extension),
                 JoinPath(folders_.user, std::string("tm2_usr/MEMORY") + extension));
    Start();
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "COPY"), 0);
    EXPECT_EQ(Get("DICT_USER"), "COPY");
    // Names find their files whatever the case of their letters.
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "copy/COPY"), 0);
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_TM", "MEMORY"), 0);
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_TM", "<DO-NOT-USE>"), 0);
    ExpectKnownFailure(SetEnvironmentValue(*library_, "DICT_USER", "COPY/ABSENT"), kDictionaryNotFound, "absent");
    EXPECT_EQ(Get("DICT_USER"), "copy/COPY");
    ExpectKnownFailure(SetEnvironmentValue(*library_, "DICT_TM", "ABSENT"), kMemoryNotFound, "absent memory");
}

TEST_F(VendorLibraryTest, RefusesFilesOfAnotherKindOrALaterVersion) {
    std::string later = EmptyVendorFile(VendorFileKind::UserDictionary);
    later[8] = 3;  // user dictionaries with entries are version 2
    const struct {
        const char* name;
        std::string jud;
        std::string pri;
        int code;
    } cases[] = {
        {"OTHERMAGIC", EmptyVendorFile(VendorFileKind::Memory), "", kBadFileMagic},
        {"LATER", later, "", kNewerFileVersion},
        {"SHORT", "PNJE", "", kFileUnreadable},
        {"BADSIDEFILE", EmptyVendorFile(VendorFileKind::UserDictionary),
         EmptyVendorFile(VendorFileKind::DictionaryTemplates), kBadFileMagic},
    };
    for (const auto& c : cases) {
        pennaro::testing::WriteTestFile(JoinPath(folders_.user, std::string(c.name) + ".jud"), c.jud);
        if (!c.pri.empty()) pennaro::testing::WriteTestFile(JoinPath(folders_.user, std::string(c.name) + ".pri"), c.pri);
    }
    Start();
    for (const auto& c : cases) ExpectKnownFailure(SetEnvironmentValue(*library_, "DICT_USER", c.name), c.code, c.name);
}

TEST_F(VendorLibraryTest, CreatesEmptyDictionariesAndMemories) {
    Start();
    EXPECT_EQ(library_->createDictionary(VMT_CONTEXT, "_NEW_"), 0);
    EXPECT_EQ(ReadFile(JoinPath(folders_.user, "_NEW_.jud")), EmptyVendorFile(VendorFileKind::UserDictionary));
    EXPECT_EQ(ReadFile(JoinPath(folders_.user, "_NEW_.pri")), EmptyVendorFile(VendorFileKind::DictionaryPriorities));
    EXPECT_EQ(ReadFile(JoinPath(folders_.user, "_NEW_.tem")), EmptyVendorFile(VendorFileKind::DictionaryTemplates));
    // The system file a new user's dictionary is copied from is the same empty dictionary.
    EXPECT_EQ(ReadFile(JoinPath(folders_.system, "jeuser.master")), EmptyVendorFile(VendorFileKind::UserDictionary));
    ExpectKnownFailure(library_->createDictionary(VMT_CONTEXT, "_NEW_"), kDictionaryExists, "again");
    EXPECT_EQ(library_->createDictionary(VMT_CONTEXT, "_new_"), kDictionaryExists);
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "_NEW_"), 0);

    EXPECT_EQ(library_->createMemory(VMT_CONTEXT, "MEMORY"), 0);
    EXPECT_EQ(ReadFile(JoinPath(folders_.user, "tm2_usr/MEMORY.tmd4")), EmptyVendorFile(VendorFileKind::MemoryIndex4));
    ExpectKnownFailure(library_->createMemory(VMT_CONTEXT, "MEMORY"), kMemoryExists, "memory again");
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_TM", "MEMORY"), 0);

    for (const char* bad : {"", "a/b", "..", "a\\b"})
        ExpectKnownFailure(library_->createDictionary(VMT_CONTEXT, bad), kBadDictionaryName, bad);
    EXPECT_FALSE(std::filesystem::exists(JoinPath(folders_.user, "a")));
}

}  // namespace
}  // namespace pennaro::je::testing
