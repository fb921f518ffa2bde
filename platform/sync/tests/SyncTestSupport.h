#pragma once
// Small helpers shared by the synchronisation tests.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::testing {

// Long enough never to be reached by a working test, short enough to fail a
// hung one within the suite's time limit.
inline constexpr DWORD kGenerousMs = 60000;

inline HANDLE StartThread(std::function<DWORD()> body, DWORD flags = 0) {
    HANDLE thread = CreateThread(std::move(body), flags);
    EXPECT_TRUE(thread);
    return thread;
}

// Waits for the thread to end and closes it; answers its exit code.
inline DWORD Join(HANDLE thread) {
    EXPECT_EQ(WaitForSingleObject(thread, kGenerousMs), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    CloseHandle(thread);
    return code;
}

}  // namespace pennaro::testing
