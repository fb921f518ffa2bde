#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testsupport/ChildProcess.h"

namespace pennaro::testing {
namespace {

constexpr const char* kOutsideVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                                             "WAYLAND_DISPLAY"};

TEST(TestEnvironment, TestsAndTheirChildrenSeeNoSessionBusAndNoDisplay) {
    for (const char* name : kOutsideVariables) EXPECT_EQ(std::getenv(name), nullptr) << name;

    ChildProcess child("/usr/bin/env", {});
    bool sawHome = false;
    for (std::string line = child.ReadLine(); !line.empty(); line = child.ReadLine()) {
        sawHome = sawHome || line.rfind("PENNARO_HOME=", 0) == 0;
        for (const char* name : kOutsideVariables) {
            EXPECT_NE(line.rfind(std::string(name) + "=", 0), 0u) << line;
        }
    }
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_TRUE(sawHome);  // the child's environment was read
}

}  // namespace
}  // namespace pennaro::testing
