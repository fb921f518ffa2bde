#include "platform/files/PathHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

std::string Joined(const char* directory, const char* name) {
    PathBuffer result;
    std::memset(result, 'x', sizeof result);
    JoinPath(result, directory, name);
    return result;
}

TEST(PathHelpers, JoinPathTable) {
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    } const cases[] = {
        {"/data/USER", "a.dic", "/data/USER/a.dic"},
        {"/data/USER/", "a.dic", "/data/USER/a.dic"},
        {"/data/USER\\", "a.dic", "/data/USER/a.dic"},
        {"", "a.dic", "a.dic"},
        {nullptr, "a.dic", "a.dic"},
        {"EJTranslation\\USER", "sub\\a.dic", "EJTranslation/USER/sub/a.dic"},
        {"/", "a", "/a"},
        {"dir", "", "dir/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Joined(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
        EXPECT_EQ(JoinPath(std::string_view(c.directory ? c.directory : ""), c.name), c.expected);
    }
}

TEST(PathHelpers, JoinPathWithOrWithoutTrailingSeparatorAgree) {
    EXPECT_EQ(Joined("C:\\Data\\", "x"), Joined("C:\\Data", "x"));
}

TEST(PathHelpers, JoinPathStopsAt512AndTerminates) {
    const std::string directory(508, 'd');
    const std::string joined = Joined(directory.c_str(), "abcdefgh");
    EXPECT_EQ(joined.size(), kMaxPathChars);
    EXPECT_EQ(joined, directory + "/abc");
}

TEST(PathHelpers, JoinPathIntoItsOwnDirectoryBuffer) {
    PathBuffer path;
    CopyPath(path, "/home/user\\data");
    JoinPath(path, path, "file.tma");
    EXPECT_STREQ(path, "/home/user/data/file.tma");
}

TEST(PathHelpers, CopyPathCutsTo512) {
    PathBuffer path;
    const std::string longer(600, 'p');
    CopyPath(path, longer.c_str());
    EXPECT_EQ(std::strlen(path), kMaxPathChars);
    CopyPath(path, nullptr);
    EXPECT_STREQ(path, "");
    CopyPath(path, "abc");
    ClearPath(path);
    EXPECT_STREQ(path, "");
}

TEST(PathHelpers, FileNameAndFolderAcceptBothSeparators) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } const cases[] = {
        {"a/b/c.txt", "a/b", "c.txt"},
        {"a\\b\\c.txt", "a\\b", "c.txt"},
        {"a/b\\c.txt", "a/b", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"/c.txt", "/", "c.txt"},
        {"dir/", "dir", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
    EXPECT_EQ(ToNativeSeparators("EJTranslation\\USER\\a.dic"), "EJTranslation/USER/a.dic");
}

TEST(PathHelpers, OnDiskSpellingFindsNamesWithoutCase) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(testing::MakeTestFolder("spelling")).string();
    testing::WriteTestFile(root + "/EJTranslation/USER/Mine.MQUEJ", "");
    testing::WriteTestFile(root + "/Same/a", "");
    testing::WriteTestFile(root + "/same/a", "");
    struct Case {
        std::string given;
        std::string spelled;
    } cases[] = {
        {root + "/ejtranslation/user/mine.mquej", root + "/EJTranslation/USER/Mine.MQUEJ"},
        {root + "\\EJTRANSLATION\\User\\", root + "/EJTranslation/USER"},
        // Exact names win; of two matches the first in byte order.
        {root + "/same/a", root + "/same/a"},
        {root + "/SAME/a", root + "/Same/a"},
        // From the first element not found, the rest stays as given.
        {root + "/ejtranslation/NoSuch/user", root + "/EJTranslation/NoSuch/user"},
    };
    for (const Case& c : cases) EXPECT_EQ(OnDiskSpelling(c.given), c.spelled) << c.given;
}

}  // namespace
}  // namespace pennaro
