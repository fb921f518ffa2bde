// A test program on the shared test main, built twice: without the DISPLAY
// flag it sees no DISPLAY and its children choose the headless back end;
// with the flag's marker it keeps the DISPLAY it was started with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/TestProgramNeeds.h"

namespace pennaro::testing {
namespace {

TEST(DisplayEnvironment, WhatTheTestAndItsChildrenSee) {
    const char* display = std::getenv("DISPLAY");
    if (NeedsOfThisProgram().display) {
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(std::string(display), ":99");
        return;
    }
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(std::getenv("WAYLAND_DISPLAY"), nullptr);
    const ProgramOutput probe = RunProgram(PENNARO_DISPLAY_PROBE, {});
    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.out, "headless\n");
}

}  // namespace
}  // namespace pennaro::testing
