/*
 * Exercises the public message calls from posting to retrieval, and the waits that let a thread
 * sleep on objects and its queue at once. The usual pattern is a first PeekMessage, which gives
 * the test thread a queue so that posts to its id succeed, then posts, then gets or waits whose
 * results show order and class. Waits report the queue as WAIT_OBJECT_0 plus the number of
 * objects, so the same message answers differently with zero or one handle. Tests leave the queue
 * empty when they pass, since the next one may run on the same thread.
 */
#include "platform/sync/MessageQueue.h"

#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::kGenerousMs;
using testing::StartThread;

constexpr UINT kFirst = WM_USER + 1;

TEST(MessageQueue, PostedMessagesAreGotInOrder) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue
    const DWORD self = GetCurrentThreadId();
    for (UINT i = 0; i < 5; ++i)
        ASSERT_TRUE(PostThreadMessage(self, kFirst + i, i, -static_cast<LPARAM>(i)));
    for (UINT i = 0; i < 5; ++i) {
        ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
        EXPECT_EQ(msg.message, kFirst + i);
        EXPECT_EQ(msg.wParam, i);
        EXPECT_EQ(msg.lParam, -static_cast<LPARAM>(i));
        EXPECT_FALSE(msg.hwnd);
    }
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, PeekWithoutRemovalLeavesTheMessage) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kFirst, 1, 0));
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kFirst + 1, 2, 0));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, kFirst);
    }
    // PM_NOYIELD is combined here to show that it does not change what is removed.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(MessageQueue, FiltersPickByRangeAndWindowAndLeaveTheRestInOrder) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    const HWND window{77};
    MSG toWindow;
    toWindow.hwnd = window;
    toWindow.message = kFirst + 5;
    PostThreadMessage(self, kFirst, 0, 0);
    PostQueueMessage(self, toWindow, QS_POSTMESSAGE);
    PostThreadMessage(self, kFirst + 9, 0, 0);

    // The match is the last of three, so the two before it must be passed over and kept.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, kFirst + 9, kFirst + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst + 9);
    ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst + 5);
    // kFirst is still queued but has no window, so a filter for this window must not find it.
    EXPECT_FALSE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, HWND_THREAD_MESSAGES, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst);
}

TEST(MessageQueue, InputComesAfterPostedMessagesAndQuitComesLast) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    MSG key;
    key.message = 0x0100;  // a key going down
    PostQueueMessage(self, key, QS_KEY);
    // Posted before kFirst yet delivered last: retrieval runs kFirst, then the key, then the quit,
    // whatever the order of the calls.
    PostQuitMessage(3);
    PostThreadMessage(self, kFirst, 0, 0);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kFirst);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, 0x0100u);
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // Taking the quit clears it, so it is reported once.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, GetMessageWaitsForAnotherThreadToPost) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    // The post may land before or after GetMessage starts to sleep; both orders must deliver it.
    HANDLE poster = StartThread([&] {
        return PostThreadMessage(self, kFirst, 5, 0) ? DWORD{0} : DWORD{1};
    });
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(Join(poster), 0u);
}

TEST(MessageQueue, ThreadsMadeByCreateThreadTakeMessagesBeforeTheyRun) {
    DWORD id = 0;
    HANDLE worker = CreateThread(
        [&]() -> DWORD {
            MSG msg;
            DWORD sum = 0;
            while (GetMessage(&msg, nullptr, 0, 0) > 0) sum = sum * 10 + msg.wParam;
            return sum;
        },
        CREATE_SUSPENDED, 0, &id);
    ASSERT_TRUE(worker);
    // Created suspended, the worker cannot have made its queue itself, so the posts succeed only
    // if creation supplied one.
    EXPECT_TRUE(PostThreadMessage(id, kFirst, 1, 0));
    EXPECT_TRUE(PostThreadMessage(id, kFirst, 2, 0));
    EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 0, 0));
    ResumeThread(worker);
    // Messages 1 and 2 give 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12, which also proves their order;
    // WM_QUIT makes GetMessage answer 0 and ends the loop.
    EXPECT_EQ(Join(worker), 12u);
    // Its queue went with it.
    EXPECT_FALSE(PostThreadMessage(id, kFirst, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueue, PostingToAThreadWithoutQueueFails) {
    // Thread ids count up from 1, so no thread of this test run has one this high.
    EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, kFirst, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueue, WaitWakesOnAPostedMessage) {
    HANDLE never = CreateEvent(TRUE, FALSE);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    // With nothing signalled or posted, a zero timeout shows that the later success comes from the
    // post.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    HANDLE poster = StartThread([&] {
        return PostThreadMessage(self, kFirst, 0, 0) ? DWORD{0} : DWORD{1};
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, kGenerousMs, QS_ALLINPUT),
              WAIT_OBJECT_0 + 1);
    EXPECT_EQ(Join(poster), 0u);
    // The wait did not take the message.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst);
    CloseHandle(never);
}

TEST(MessageQueue, WaitEndsForEveryWaitingMessageNotOnlyNewOnes) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PostThreadMessage(GetCurrentThreadId(), kFirst, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), kFirst + 1, 0, 0);
    // A loop that takes one message per wake gets both without new input.
    for (UINT expected : {kFirst, kFirst + 1}) {
        // After the first PeekMessage the second message counts as seen, and a wait without
        // MWMO_NEWMESSAGES must still end for it.
        ASSERT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, kGenerousMs, QS_ALLINPUT, 0),
                  WAIT_OBJECT_0);
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, expected);
    }
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0), WAIT_TIMEOUT);
}

TEST(MessageQueue, NewMessagesFlagWaitsOnlyForMessagesSinceTheLastLook) {
    struct Case {
        const char* name;
        bool postBeforeLook;
        bool postAfterLook;
        DWORD expected;
    };
    const Case cases[] = {
        {"nothing waiting", false, false, WAIT_TIMEOUT},
        {"a message there at the last look", true, false, WAIT_TIMEOUT},
        {"a message posted after the last look", false, true, WAIT_OBJECT_0},
        {"an old message and a new one", true, true, WAIT_OBJECT_0},
    };
    MSG msg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty queue, as the look below leaves messages in place.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (c.postBeforeLook) PostThreadMessage(GetCurrentThreadId(), kFirst, 0, 0);
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the look
        if (c.postAfterLook) PostThreadMessage(GetCurrentThreadId(), kFirst + 1, 0, 0);
        // In the last case the old message is numbered below the look and the new one above it, so
        // the new one alone ends this wait.
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_NEWMESSAGES), c.expected);
        // Without the flag any waiting message ends the wait.
        const bool waiting = c.postBeforeLook || c.postAfterLook;
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0),
                  waiting ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        // A wait that ended for a message was a look itself.
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_NEWMESSAGES), WAIT_TIMEOUT);
    }
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(MessageQueue, NewMessagesFlagEndsAWaitWhenAnotherThreadPosts) {
    HANDLE never = CreateEvent(TRUE, FALSE);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue
    const DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(PostThreadMessage(self, kFirst, 0, 0));
    // Marks the first message as seen, so ending the wait below is left to the one the other
    // thread posts.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    HANDLE poster = StartThread([&] {
        return PostThreadMessage(self, kFirst + 1, 0, 0) ? DWORD{0} : DWORD{1};
    });
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &never, kGenerousMs, QS_ALLINPUT, MWMO_NEWMESSAGES),
              WAIT_OBJECT_0 + 1);
    EXPECT_EQ(Join(poster), 0u);
    // The seen message was passed over by the wait but not lost, and still comes out first.
    for (UINT expected : {kFirst, kFirst + 1}) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, expected);
    }
    CloseHandle(never);
}

TEST(MessageQueue, WakeMaskSelectsTheClassesThatEndAWait) {
    HANDLE never = CreateEvent(TRUE, FALSE);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    PostThreadMessage(self, kFirst, 0, 0);
    // A posted message is not input, so it does not end a wait for QS_INPUT.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_INPUT), WAIT_TIMEOUT);
    MSG click;
    click.message = 0x0201;  // a mouse button going down
    PostQueueMessage(self, click, QS_MOUSEBUTTON);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_KEY), WAIT_TIMEOUT);
    // The click matches QS_INPUT, which covers the mouse button class, while QS_KEY above did not.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_INPUT), WAIT_OBJECT_0 + 1);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    CloseHandle(never);
}

TEST(MessageQueue, SignalledObjectIsReportedBeforeWaitingInput) {
    HANDLE event = CreateEvent(FALSE, TRUE);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PostThreadMessage(GetCurrentThreadId(), kFirst, 0, 0);
    // Both conditions hold, and the object wins. This wait also takes the auto-reset signal, so
    // the next one finds just the message and answers WAIT_OBJECT_0 + 1; something is ready both
    // times, so INFINITE does not block.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE),
              WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, 0), WAIT_OBJECT_0 + 1);
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    CloseHandle(event);
}

}  // namespace
}  // namespace pennaro
