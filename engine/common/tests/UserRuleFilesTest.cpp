// Making, reading and removing the user's rule files in a folder of their own.
#include "engine/common/UserRuleFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RuleFileBytes.h"
#include "engine/common/PrePostTranslateEditor.h"
#include "engine/common/UserSentenceEndFinder.h"

namespace pennaro {
namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string and no error, so comparing against non-empty
// text also proves that the file is still there.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    // Truncating makes a second write replace the first, and a missing file is created. Binary
    // mode keeps the rule bytes exactly as built.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A user data folder with its post-edit folder, and a file beside the
// folder that no operation may reach.
class UserRuleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset and an empty PENNARO_HOME both fall back to /tmp.
        const char* home = std::getenv("PENNARO_HOME");
        std::string pattern =
            (fs::path(home && *home ? home : "/tmp") / "rulefiles-XXXXXX").string();
        // mkdtemp writes the folder's final name over the six X characters in place, so it needs
        // the string's own buffer, and root can be taken from pattern only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "EJTranslation" / "POST";
        fs::create_directories(folder);
        // The two outside files sit one and two levels above folder, where "../keep.PSTEJ" and
        // "../../keep.PSTEJ" would lead, so a path that escaped would hit a real file.
        WriteAll(root / "EJTranslation" / "keep.PSTEJ", "outside");
        WriteAll(root / "keep.PSTEJ", "outside");
    }
    void TearDown() override { fs::remove_all(root); }

    // The engine's delete by name: a refused name is an invalid argument.
    int DeleteByName(const std::string& name) {
        const auto path = RuleFilePathInFolder(folder.string(), name);
        // A refused name has no path and comes back as EINVAL without the file system being
        // touched.
        return path ? DeleteRuleFile(*path) : EINVAL;
    }
    int CreateByName(const std::string& name) {
        const auto path = RuleFilePathInFolder(folder.string(), name);
        return path ? CreateEmptyRuleFile(*path) : EINVAL;
    }

    fs::path root, folder;
};

TEST_F(UserRuleFilesTest, CreateLoadApplyDelete) {
    const auto path = RuleFilePathInFolder(folder.string(), "names.PSTEJ");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (folder / "names.PSTEJ").string());
    ASSERT_EQ(CreateEmptyRuleFile(*path), 0);
    EXPECT_EQ(fs::file_size(*path), 0u);

    PrePostTranslateEditor editor;
    // An empty file is a valid file with 0 rules; only a file that cannot be opened gives -1, as
    // checked below.
    EXPECT_EQ(editor.PPED_LoadEntries(*path), 0);
    WriteAll(*path, test::RuleFileBytes(u"1\t1\t\t1\t0\tX\t1\t0\t0\tY\n", true));
    EXPECT_EQ(editor.PPED_LoadEntries(*path), 1);
    std::u16string edited;
    // The one rule turns X into Y, so aXb becomes aYb.
    EXPECT_TRUE(editor.ApplyPostEditRules(u"", u"aXb", edited));
    EXPECT_EQ(edited, u"aYb");

    EXPECT_EQ(DeleteRuleFile(*path), 0);
    EXPECT_FALSE(fs::exists(*path));
    // The second delete reports the missing file as an errno value and does not count it as
    // success.
    EXPECT_EQ(DeleteRuleFile(*path), ENOENT);
    // Loading what is not there clears the rules.
    std::vector<std::string> traces;
    // The trace is set only now, so the list holds nothing from the two earlier loads.
    editor.SetTrace([&](const std::string& line) { traces.push_back(line); });
    EXPECT_EQ(editor.PPED_LoadEntries(*path), -1);
    EXPECT_EQ(editor.Count(), 0u);
    EXPECT_EQ(traces, std::vector<std::string>{"ERROR\tPPED_LoadEntries/fopen\n"});
}

TEST_F(UserRuleFilesTest, SentenceEndFilesLoadFromTheFolder) {
    const std::string path = (folder / "ends.SEFEJ").string();
    ASSERT_EQ(CreateEmptyRuleFile(path), 0);
    WriteAll(path, test::RuleFileBytes(u"1\t1\tMr\t1\t1\t23\tMr\t\t1\t0\t1\n"));
    RuleLoadCounts counts;
    UserSentenceEndFinder finder;
    EXPECT_EQ(finder.USEF_LoadEntries(path, &counts), 1);
    EXPECT_EQ(counts.loaded, 1);
    // The null check must be an ASSERT, because the next line dereferences the result of a second
    // load.
    ASSERT_NE(LoadUserSentenceEndFile(path), nullptr);
    EXPECT_EQ(LoadUserSentenceEndFile(path)->RuleCount(), 1u);
    // A folder or a missing file is no rule file.
    EXPECT_EQ(LoadUserSentenceEndFile(folder.string()), nullptr);
    // The finder still holds the rule loaded above, so the count of 0 below shows that a failed
    // load drops it.
    EXPECT_EQ(finder.USEF_LoadEntries((folder / "none.SEFEJ").string()), -1);
    EXPECT_EQ(finder.Count(), 0u);
}

TEST_F(UserRuleFilesTest, CreatingOverAnExistingFileFailsAndKeepsIt) {
    const std::string path = (folder / "mine.PSTEJ").string();
    const std::string bytes = test::RuleFileBytes(u"1\t1\t\t1\t0\tX\t1\t0\t0\tY\n");
    WriteAll(path, bytes);
    EXPECT_EQ(CreateEmptyRuleFile(path), EEXIST);
    EXPECT_EQ(ReadAll(path), bytes);
    // The same refusal must come when the path is built from the bare name.
    EXPECT_EQ(CreateByName("mine.PSTEJ"), EEXIST);
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(UserRuleFilesTest, NamesThatCouldLeaveTheFolderAreRefused) {
    const char* const refused[] = {
        "",  ".", "..", "../keep.PSTEJ", "..\\keep.PSTEJ", "../../keep.PSTEJ", "sub/x.PSTEJ",
        "sub\\x.PSTEJ", "/tmp/x.PSTEJ", "\\x.PSTEJ", "C:x.PSTEJ", "c:\\x.PSTEJ",
    };
    for (const char* name : refused) {
        EXPECT_FALSE(RuleFilePathInFolder(folder.string(), name)) << name;
        EXPECT_EQ(DeleteByName(name), EINVAL) << name;
        EXPECT_EQ(CreateByName(name), EINVAL) << name;
    }
    // The explicit length 3 keeps the zero inside the name; without it the string would be just
    // "a".
    EXPECT_FALSE(RuleFilePathInFolder(folder.string(), std::string("a\0b", 3)));
    EXPECT_EQ(ReadAll(root / "keep.PSTEJ"), "outside");
    EXPECT_EQ(ReadAll(root / "EJTranslation" / "keep.PSTEJ"), "outside");
    // On a POSIX system a backslash is an ordinary file name character, so "\x.PSTEJ" could have
    // been created right here if it had not been refused.
    EXPECT_TRUE(fs::is_empty(folder));
    // Dots inside a name are fine.
    EXPECT_TRUE(RuleFilePathInFolder(folder.string(), "..names.PSTEJ"));
    EXPECT_TRUE(RuleFilePathInFolder(folder.string(), "a..b.PSTEJ"));
}

}  // namespace
}  // namespace pennaro
