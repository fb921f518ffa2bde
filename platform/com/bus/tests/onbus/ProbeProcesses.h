#pragma once
// Helpers of the tests that start the probe server (platform/com/tests) and
// watch processes end.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/testsupport/ChildProcess.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::bus {

inline std::u16string Utf16(const std::string& text) {
    std::u16string wide;
    EXPECT_TRUE(DecodeUtf8(text, wide));
    return wide;
}

// The probe server registers itself in the test's configuration, as its
// installation does.
inline void RegisterProbe() {
    testing::ChildProcess registration(PROBE_SERVER, {"-RegServer"});
    ASSERT_EQ(registration.Finish(), 0);
}

// Whether process `pid` ends within a minute (one already gone, and reaped,
// counts as ended).
inline bool ProcessEnds(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, 60000);
    ::close(fd);
    return ready == 1;
}

}  // namespace pennaro::bus
