#pragma once
// Runs a program of a test to its end, with the output it wrote to stdout
// and stderr collected in files under the test's PENNARO_HOME (so servers it
// starts, which inherit them, never block it).
#include <string>
#include <vector>

namespace pennaro::testing {

// What a program run to its end wrote, and its exit status (-1 when it did
// not exit normally).
struct ProgramOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `input` on its stdin and waits for it to end. Each
// entry of `environment` is "NAME=value" (set) or "NAME" (removed) for the
// child only.
ProgramOutput RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {},
                         const std::vector<std::string>& environment = {});

}  // namespace pennaro::testing
