#include "platform/version/SuiteVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

// The text and the numbers come from one project version.
TEST(SuiteVersion, TextAndNumbersAgree) {
    const std::string joined = std::to_string(kSuiteVersionMajor) + "." + std::to_string(kSuiteVersionMinor) +
                               "." + std::to_string(kSuiteVersionPatch) + "." +
                               std::to_string(kSuiteVersionBuild);
    EXPECT_EQ(std::string(kSuiteVersionText), joined);
    EXPECT_GE(kSuiteVersionMajor, 6);
}

}  // namespace
}  // namespace pennaro
