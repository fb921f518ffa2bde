#include "platform/testsupport/ServerRegistration.h"

#include <gtest/gtest.h>

#include "platform/testsupport/ProgramRun.h"

namespace pennaro::testing {

void RegisterBuiltServer(const std::string& program) {
    const ProgramOutput run = RunProgram(program, {"-RegServer"});
    EXPECT_EQ(run.status, 0) << program << " -RegServer: " << run.err;
}

}  // namespace pennaro::testing
