#pragma once
// Runs a function against a full disk: in a child process, a tmpfs of the
// given size is mounted over a folder, in the child's own user and mount
// namespace (so no privilege is needed and nothing outside the child sees
// it), and the function runs with that folder.
//
// Answers the function's result (0 to 125). Throws std::runtime_error when
// the system refuses the namespace or the mount (the message says so), and
// when the child ends any other way (a crash, an exception).
#include <functional>
#include <string>

namespace pennaro::testing {

int RunOnFullDisk(unsigned sizeKiB, const std::function<int(const std::string& folder)>& run);

}  // namespace pennaro::testing
