#include "engine/je/vendor/userdict/UserDictionaryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/je/vendor/VendorDictionaryFiles.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileChange.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "engine/je/vendor/userdict/EntryTextReader.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je {
namespace {

using pennaro::testing::MakeTestFolder;
using pennaro::testing::ReadTestFile;
using pennaro::testing::WriteTestFile;
using test::Sjis;

const std::string kFixtures = PENNARO_JE_USERDICT_FIXTURES;

std::vector<VendorEntry> Entries(const std::string& path, int expectedCode = kVendorSuccess) {
    std::vector<VendorEntry> entries;
    EXPECT_EQ(ReadUserDictionary(path, entries), expectedCode) << path;
    return entries;
}

std::vector<std::string> Headwords(const std::string& path) {
    std::vector<std::string> words;
    for (const VendorEntry& entry : Entries(path)) words.push_back(Cp932OfWide(entry.headword));
    return words;
}

// Every dictionary made before the store held entries: the system's empty
// template, a user's copy of it and a dictionary the library made (the
// fixtures made.jud, .pri and .tem), and one the library makes now. Each
// opens empty, takes an entry and reads it back; the changed file is still
// one the library opens.
TEST(UserDictionaryStore, EarlierFilesOpenAndTakeEntries) {
    const std::string folder = MakeTestFolder("user");
    VendorFolders folders;
    folders.user = folder;
    ASSERT_EQ(CreateUserDictionaryFiles(folders, "new"), kVendorSuccess);
    for (const char* extension : {".jud", ".pri", ".tem"})
        std::filesystem::copy_file(kFixtures + "/made" + extension, folder + "/made" + extension);
    const struct {
        std::string name;
        std::string path;
    } files[] = {
        {"jeuser.master", folder + "/jeuser.master"},
        {"copied", folder + "/copied.jud"},
        {"made by the library", folder + "/made.jud"},
        {"made by the library now", folder + "/new.jud"},
    };
    std::filesystem::copy_file(kFixtures + "/jeuser.master", files[0].path);
    std::filesystem::copy_file(kFixtures + "/jeuser.master", files[1].path);
    const std::string line = Sjis("表;名詞;(読み ひょう);table((英品詞 noun))chart();kaku{に=on},");
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(Entries(file.path).empty());
        ASSERT_EQ(AddUserDictionaryEntry(file.path, line), kVendorSuccess);
        const auto entries = Entries(file.path);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], ParseEntryLine(line).entry);
        EXPECT_EQ(CheckVendorFile(file.path, VendorFileKind::UserDictionary), kVendorSuccess);
    }
    // The fixtures are 12-byte headers of version 1, which the library still
    // takes for its files.
    EXPECT_EQ(ReadTestFile(kFixtures + "/jeuser.master"), EmptyVendorFile(VendorFileKind::UserDictionary));
    EXPECT_EQ(CheckVendorFile(folder + "/made.pri", VendorFileKind::DictionaryPriorities), kVendorSuccess);
    EXPECT_EQ(CheckVendorFile(folder + "/made.tem", VendorFileKind::DictionaryTemplates), kVendorSuccess);
    EXPECT_EQ(CheckDictionary(folders, DictionarySet::User, "made"), kVendorSuccess);
}

TEST(UserDictionaryStore, AddsDeletesShowsAndDumps) {
    const std::string folder = MakeTestFolder("user");
    const std::string path = folder + "/mine.jud";
    WriteTestFile(path, EmptyVendorFile(VendorFileKind::UserDictionary));
    const std::string table = Sjis("表;名詞;;table();");
    const std::string chart = Sjis("表;名詞;;chart((英品詞 noun));");
    const std::string go = Sjis("行く;五段動詞;;go();kaku{に=to},");
    for (const std::string& line : {table, chart, go}) ASSERT_EQ(AddUserDictionaryEntry(path, line), kVendorSuccess);
    EXPECT_EQ(Headwords(path), (std::vector<std::string>{Sjis("表"), Sjis("表"), Sjis("行く")}));

    // The same entry again, and codes for what is no entry; the file stays.
    const std::string before = ReadTestFile(path);
    const struct {
        std::string line;
        int code;
    } refused[] = {
        {chart, kEntryAlreadyInDictionary},
        {Sjis("表\\;x;名詞;;table();"), kEntryDelimiterInField},
        {Sjis("表;名(詞;;table();"), kEntryDelimiterInField},
        {Sjis("表;名詞;;;"), kEntryTextInvalid},
        {"", kEntryTextInvalid},
    };
    for (const auto& r : refused) EXPECT_EQ(AddUserDictionaryEntry(path, r.line), r.code) << r.line;
    EXPECT_EQ(DeleteUserDictionaryEntry(path, Sjis("表;名詞;;tables();")), kEntryNotInDictionary);
    EXPECT_EQ(DeleteUserDictionaryEntry(path, Sjis("表;名詞;;table()x;")), kEntryTextInvalid);
    EXPECT_EQ(ReadTestFile(path), before);

    std::string listing;
    ASSERT_EQ(ShowUserDictionaryEntries(path, Sjis("表"), listing), kVendorSuccess);
    EntryTextReader reader;
    reader.Point(u"mine", listing);
    const auto shown = reader.ReadAllEntries();
    ASSERT_EQ(shown.size(), 2u) << listing;
    EXPECT_EQ(shown[1].translations.at(0).attributes.at(0).value, u"noun");
    ASSERT_EQ(ShowUserDictionaryEntries(path, Sjis("猫"), listing), kVendorSuccess);
    EXPECT_EQ(listing, "");

    ASSERT_EQ(DeleteUserDictionaryEntry(path, table), kVendorSuccess);
    EXPECT_EQ(DeleteUserDictionaryEntry(path, table), kEntryNotInDictionary);
    EXPECT_EQ(Headwords(path), (std::vector<std::string>{Sjis("表"), Sjis("行く")}));

    int count = -1;
    const std::string dump = folder + "/mine.TMP";
    ASSERT_EQ(DumpUserDictionary(path, dump, count), kVendorSuccess);
    EXPECT_EQ(count, 2);
    reader.Point(u"mine", ReadTestFile(dump));
    const auto dumped = reader.ReadAllEntries();
    ASSERT_EQ(dumped.size(), 2u);
    EXPECT_EQ(dumped[1].caseFrames.at(0).value, u"to");
}

TEST(UserDictionaryStore, RefusesFilesItCannotRead) {
    const std::string folder = MakeTestFolder("user");
    const std::string header2 = EmptyVendorFile(VendorFileKind::UserDictionary).substr(0, 8) +
                                std::string("\x02\x00\x00\x00", 4);
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } files[] = {
        {"damaged", header2 + Sjis("表;名詞;;table();\nnot an entry\n"), kUserDictionaryDamaged},
        {"cut", header2 + Sjis("表;名詞;;table();\n表;名詞;;ch"), kUserDictionaryDamaged},
        {"v1 with more", EmptyVendorFile(VendorFileKind::UserDictionary) + "x\n", kUserDictionaryDamaged},
        {"later", EmptyVendorFile(VendorFileKind::UserDictionary).substr(0, 8) + std::string("\x03\x00\x00\x00", 4),
         kNewerFileVersion},
        {"memory", EmptyVendorFile(VendorFileKind::Memory), kBadFileMagic},
        {"short", "PNJE", kFileUnreadable},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = folder + "/" + f.name + ".jud";
        WriteTestFile(path, f.bytes);
        Entries(path, f.code);
        EXPECT_EQ(AddUserDictionaryEntry(path, Sjis("猫;名詞;;cat();")), f.code);
        EXPECT_EQ(ReadTestFile(path), f.bytes);
    }
    EXPECT_EQ(AddUserDictionaryEntry(folder + "/absent.jud", Sjis("猫;名詞;;cat();")), kFileUnreadable);
    EXPECT_FALSE(std::filesystem::exists(folder + "/absent.jud"));
}

VendorFileChangeStep g_killAt;

void KillHere(VendorFileChangeStep step) {
    if (step == g_killAt) ::raise(SIGKILL);
}

// A writer killed after writing the new file and before the rename leaves
// the old dictionary, one killed just after it the new one: whole either
// way, and the next writer goes on from it.
TEST(UserDictionaryStore, AWriterKilledMidChangeLeavesAWholeDictionary) {
    const std::string folder = MakeTestFolder("user");
    const std::string path = folder + "/mine.jud";
    WriteTestFile(path, EmptyVendorFile(VendorFileKind::UserDictionary));
    ASSERT_EQ(AddUserDictionaryEntry(path, Sjis("犬;名詞;;dog();")), kVendorSuccess);
    const struct {
        VendorFileChangeStep step;
        bool changeKept;
    } rows[] = {
        {VendorFileChangeStep::NewFileWritten, false},
        {VendorFileChangeStep::Replaced, true},
    };
    int serial = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.step));
        const std::vector<VendorEntry> before = Entries(path);
        // The delete half of a replacement, then the add half, each killed.
        const std::string added = Sjis("猫;名詞;;cat") + std::to_string(++serial) + "();";
        for (const bool deleting : {false, true}) {
            const std::vector<VendorEntry> old = Entries(path);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                g_killAt = row.step;
                SetVendorFileChangeHook(KillHere);
                deleting ? DeleteUserDictionaryEntry(path, added) : AddUserDictionaryEntry(path, added);
                ::_exit(3);  // never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            std::vector<VendorEntry> expected = old;
            if (row.changeKept) {
                if (deleting)
                    expected.pop_back();
                else
                    expected.push_back(ParseEntryLine(added).entry);
            }
            EXPECT_EQ(Entries(path), expected);
            if (!row.changeKept) {
                // Not killed this time: the change goes through.
                ASSERT_EQ(deleting ? DeleteUserDictionaryEntry(path, added) : AddUserDictionaryEntry(path, added),
                          kVendorSuccess);
            }
        }
        EXPECT_EQ(Entries(path), before);
    }
    // Only the dictionary is left in its folder: no temporary file stays.
    ASSERT_EQ(AddUserDictionaryEntry(path, Sjis("鳥;名詞;;bird();")), kVendorSuccess);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"mine.jud"}));
}

}  // namespace
}  // namespace pennaro::je
