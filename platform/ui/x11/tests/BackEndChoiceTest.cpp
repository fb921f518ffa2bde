// Which back end a program takes: X11 with a server to talk to, headless
// with a message when DISPLAY names none, and what a test program built
// with and without the DISPLAY flag lets its tests and children see.
#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/ProgramRun.h"

namespace pennaro::testing {
namespace {

TEST(BackEndChoice, AProgramTakesTheServerItCanOpenAndFallsBackWhenItCannot) {
    const ProgramOutput shown = RunProgram(PENNARO_DISPLAY_PROBE, {});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "x11\n");
    const ProgramOutput missing = RunProgram(PENNARO_DISPLAY_PROBE, {}, "", {"DISPLAY=:7357"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, "headless\n");
    EXPECT_NE(missing.err.find("cannot open display \":7357\""), std::string::npos) << missing.err;
    const ProgramOutput none = RunProgram(PENNARO_DISPLAY_PROBE, {}, "", {"DISPLAY"});
    EXPECT_EQ(none.out, "headless\n");
    EXPECT_EQ(none.err, "");
}

TEST(BackEndChoice, TheTestMainHidesTheDisplayUnlessTheProgramWasBuiltToNeedIt) {
    for (const char* child : {PENNARO_DISPLAY_CHILD_PLAIN, PENNARO_DISPLAY_CHILD_FLAGGED}) {
        const ProgramOutput run = RunProgram(child, {}, "", {"DISPLAY=:99"});
        EXPECT_EQ(run.status, 0) << child << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << child << "\n" << run.out;
    }
}

}  // namespace
}  // namespace pennaro::testing
