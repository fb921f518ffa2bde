#include "platform/files/SuitePaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

TEST(SuitePaths, EverythingLivesUnderPennaroHome) {
    const std::string home = testing::TestHome();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(ConfigFolder(), home + "/config");
    EXPECT_EQ(UserDataFolder(), home + "/data");
    EXPECT_EQ(RuntimeFolder(), home + "/run");
}

TEST(SuitePaths, XdgDefaultsApplyWithoutPennaroHome) {
    const std::string saved = testing::TestHome();
    unsetenv("PENNARO_HOME");
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("XDG_RUNTIME_DIR", "/xdg/run", 1);
    EXPECT_EQ(ConfigFolder(), "/xdg/config/pennaro");
    EXPECT_EQ(UserDataFolder(), "/xdg/data/pennaro");
    EXPECT_EQ(RuntimeFolder(), "/xdg/run/pennaro");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(ConfigFolder(), "/home/someone/.config/pennaro");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/pennaro");
    setenv("PENNARO_HOME", saved.c_str(), 1);
}

TEST(SuitePaths, EnsureFolderCreatesParents) {
    const std::string deep = testing::TestHome() + "/a/b/c";
    EnsureFolder(deep);
    struct stat st {};
    ASSERT_EQ(stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EnsureFolder(deep);  // a second call is harmless
}

}  // namespace
}  // namespace pennaro
