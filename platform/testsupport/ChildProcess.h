#pragma once
// Runs a helper program of a test as a separate process and talks to it
// through its stdin and stdout. The child inherits the test's environment
// (its PENNARO_HOME, and the private bus of a bus test).
#include <sys/types.h>

#include <string>
#include <vector>

namespace pennaro::testing {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child writes, without its line feed; empty when the
    // child ends (or says nothing within a generous minute).
    std::string ReadLine();
    // Writes `line` and a line feed to the child's stdin (while it runs).
    void WriteLine(const std::string& line);
    // Closes the child's stdin (its cue to let go) and waits for it to end;
    // answers its exit status, or -1 when it did not exit normally.
    int Finish();
    // Ends the child at once, as a crash would.
    void Kill();

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};

}  // namespace pennaro::testing
