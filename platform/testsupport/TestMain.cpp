// Test main shared by every test program.
//
// Before each test a fresh temporary folder becomes PENNARO_HOME (the one
// variable that relocates everything the suite writes); after the test it is
// removed. Child processes started by a test inherit it. Before the first
// test, the session bus and display variables go unless the program needs
// them (TestProgramNeeds.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testsupport/TestProgramNeeds.h"

namespace {

class PrivateHomePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pennaro-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        home_ = pattern;
        setenv("PENNARO_HOME", home_.c_str(), 1);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ignored;
        if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
        home_.clear();
        unsetenv("PENNARO_HOME");
    }

private:
    std::string home_;
};

}  // namespace

int main(int argc, char** argv) {
    pennaro::testing::HideWhatThisProgramDoesNotNeed();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateHomePerTest);
    return RUN_ALL_TESTS();
}
