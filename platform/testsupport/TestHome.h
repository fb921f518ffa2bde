#pragma once
// Per-test private folders. The shared test main points PENNARO_HOME at a
// fresh temporary folder before each test and removes it afterwards, so no
// test ever touches the real home folder or another test's files.
#include <string>

namespace pennaro::testing {

// The temporary PENNARO_HOME of the running test.
std::string TestHome();

// A fresh, empty folder under the running test's PENNARO_HOME.
std::string MakeTestFolder(const std::string& name);

// Writes bytes to a file (creating folders as needed); for fixtures.
void WriteTestFile(const std::string& path, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);

}  // namespace pennaro::testing
