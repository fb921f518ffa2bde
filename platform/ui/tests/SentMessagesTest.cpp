// Posting and sending within a thread and across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"

namespace pennaro {
namespace {

using testing::kGenerousMs;
using testing::PumpWaiting;
using testing::Received;
using testing::RecordingClass;

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;

// A thread with a window of `recording`'s class that runs a message loop
// until its window is destroyed (kClose asks for that).
constexpr UINT kClose = WM_USER + 50;
// A window is served only by the thread that creates it, so the thread makes its own. The
// constructor returns once the window exists, so Window() can be used at once. The recording class
// must outlive this object, so declare it first.
class WindowThread {
public:
    explicit WindowThread(RecordingClass& recording) {
        // Set before the thread starts, so no kClose can find it missing. It runs on the window's
        // own thread, as it must: DestroyWindow works only there, and PostQuitMessage ends the
        // loop of the calling thread.
        recording.On(kClose, [](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
            DestroyWindow(w);
            PostQuitMessage(0);
            return 0;
        });
        HANDLE ready = CreateEvent(TRUE, FALSE);
        // The event handle is copied into the thread, while recording is used only before the
        // event is set, when the constructor is still waiting.
        thread_ = CreateThread([&, ready]() -> DWORD {
            window_ = recording.Create();
            // Set after window_ is written, so the constructor's wait also makes that handle
            // visible to the creating thread.
            SetEvent(ready);
            MSG msg;
            while (GetMessage(&msg, HWND{}, 0, 0) > 0) DispatchMessage(&msg);
            return 0;
        });
        EXPECT_EQ(WaitForSingleObject(ready, kGenerousMs), WAIT_OBJECT_0);
        CloseHandle(ready);
    }
    ~WindowThread() { Stop(); }
    // Can be called more than once: the handle is cleared at the end, so the destructor does
    // nothing after an explicit Stop.
    void Stop() {
        if (!thread_) return;
        PostMessage(window_, kClose, 0, 0);
        EXPECT_EQ(WaitForSingleObject(thread_, kGenerousMs), WAIT_OBJECT_0);
        CloseHandle(thread_);
        thread_ = HANDLE{};
    }
    HWND Window() const { return window_; }
    HANDLE Thread() const { return thread_; }

private:
    HANDLE thread_;
    HWND window_;
};

TEST(SameThreadMessages, SendingInsideAHandlerIsReentrant) {
    RecordingClass recording(u"Reentrant");
    HWND w = recording.Create();
    // wParam counts the calls still to come. Starting from 4, the handler runs for 4, 3, 2, 1 and
    // 0, each adding 1, which gives 5.
    recording.On(kPing, [](HWND h, UINT, WPARAM wp, LPARAM) -> LRESULT {
        if (wp == 0) return 1;
        return 1 + SendMessage(h, kPing, wp - 1, 0);
    });
    EXPECT_EQ(SendMessage(w, kPing, 4, 0), 5);
    EXPECT_EQ(recording.Count(kPing), 5);
    EXPECT_FALSE(InSendMessage());  // same-thread sends are plain calls
    DestroyWindow(w);
}

TEST(SameThreadMessages, AnExceptionInAProcedureReachesTheDispatcherAndTheNextMessageArrives) {
    RecordingClass recording(u"Throwing");
    HWND w = recording.Create();
    recording.On(kPing, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        if (wp == 1) throw std::runtime_error("handler failed");
        return 0;
    });
    PostMessage(w, kPing, 1, 0);
    PostMessage(w, kPing, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, HWND{}, 0, 0));
    // GetMessage has already taken the message off the queue, so the throw neither brings it back
    // nor blocks the next one.
    EXPECT_THROW(DispatchMessage(&msg), std::runtime_error);
    ASSERT_TRUE(GetMessage(&msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    DispatchMessage(&msg);
    // The throwing call is in the log too, since a message is recorded before its handler runs.
    EXPECT_EQ(recording.Log({kPing}), (std::vector<Received>{{w, kPing, 1, 0}, {w, kPing, 2, 0}}));
    // A same-thread send passes the exception to its caller as well.
    EXPECT_THROW(SendMessage(w, kPing, 1, 0), std::runtime_error);
    EXPECT_EQ(SendMessage(w, kPing, 3, 0), 0);
    DestroyWindow(w);
}

TEST(SameThreadMessages, QuitInsideANestedLoopEndsThatLoop) {
    RecordingClass recording(u"NestedLoop");
    HWND w = recording.Create();
    int nestedExit = -1;
    int nestedDispatched = 0;
    recording.On(kPing, [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        PostMessage(h, kPosted, 0, 0);
        // The quit is only noted and turns up as WM_QUIT once no posted message is left, so the
        // nested loop first dispatches the kPosted from here and the one the test queued earlier.
        PostQuitMessage(7);
        MSG msg;
        BOOL got;
        while ((got = GetMessage(&msg, HWND{}, 0, 0)) > 0) {
            DispatchMessage(&msg);
            ++nestedDispatched;
        }
        // GetMessage returned 0 for WM_QUIT, whose wParam carries the exit code.
        nestedExit = static_cast<int>(msg.wParam);
        return 0;
    });
    PostMessage(w, kPing, 0, 0);
    // Queued before the nested loop starts, so that loop takes it rather than the outer one.
    PostMessage(w, kPosted, 1, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, HWND{}, 0, 0));
    DispatchMessage(&msg);
    EXPECT_EQ(nestedExit, 7);
    EXPECT_EQ(nestedDispatched, 2);  // both posted messages came before the quit
    // The nested loop used up the quit, so none is left over to end the outer loop.
    EXPECT_FALSE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));  // the outer loop goes on
    DestroyWindow(w);
}

TEST(CrossThreadMessages, MessagesPostedFromAnotherThreadArriveInOrder) {
    RecordingClass recording(u"PostedOrder");
    HWND w = recording.Create();
    HANDLE poster = CreateThread([&]() -> DWORD {
        // Posting does not wait for the receiver, so the thread can finish while this one is
        // blocked in the wait below and serves nothing.
        for (WPARAM i = 0; i < 200; ++i) PostMessage(w, kPosted, i, 0);
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(poster, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(poster);
    // The log is empty until here; the handlers run on this thread, as it owns the window.
    PumpWaiting();
    const auto log = recording.Log({kPosted});
    ASSERT_EQ(log.size(), 200u);
    for (WPARAM i = 0; i < 200; ++i) EXPECT_EQ(log[i].wParam, i);
    DestroyWindow(w);
}

TEST(CrossThreadMessages, SendWaitsForTheOtherThreadsAnswer) {
    RecordingClass recording(u"CrossSend");
    DWORD handler = 0;
    DWORD inSend = 0;
    // Runs on the other thread. SendMessage returns only after the handler has finished, so the
    // test can read both variables afterwards.
    recording.On(kPing, [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        handler = GetCurrentThreadId();
        inSend = InSendMessageEx(nullptr);
        return static_cast<LRESULT>(wp * 2);
    });
    // Declared after everything the handler refers to, so its thread has ended before those
    // variables go.
    WindowThread other(recording);
    EXPECT_EQ(SendMessage(other.Window(), kPing, 21, 0), 42);
    EXPECT_EQ(handler, GetWindowThreadProcessId(other.Window(), nullptr));
    EXPECT_NE(handler, GetCurrentThreadId());
    EXPECT_EQ(inSend, ISMEX_SEND);
}

TEST(CrossThreadMessages, SentMessagesAreServedBeforePostedOnesWhateverTheFilter) {
    RecordingClass recording(u"SentFirst");
    HWND w = recording.Create();
    // Posted before the send starts, so plain queue order would put it first.
    ASSERT_TRUE(PostMessage(w, kPosted, 0, 0));
    HANDLE sent = CreateEvent(TRUE, FALSE);
    LRESULT answer = 0;
    recording.On(kPing, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 9; });
    HANDLE sender = CreateThread([&]() -> DWORD {
        SetEvent(sent);
        answer = SendMessage(w, kPing, 0, 0);
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(sent, kGenerousMs), WAIT_OBJECT_0);
    // The sent message is served by a peek that asks for other messages
    // only; the posted message stays.
    MSG msg;
    const DWORD deadline = GetTickCount() + kGenerousMs;
    // The event is set just before the send, so it does not show that the message has arrived. The
    // loop therefore tries again, in waits of up to 100 ms, until the handler has run or the
    // deadline passes.
    while (recording.Count(kPing) == 0 && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        PeekMessage(&msg, HWND{}, WM_TIMER, WM_TIMER, PM_REMOVE);
    }
    // The sender writes answer as its last step, so it must have ended before the value is read.
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    CloseHandle(sent);
    EXPECT_EQ(answer, 9);
    EXPECT_EQ(recording.Log({kPing, kPosted}), (std::vector<Received>{{w, kPing, 0, 0}}));
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kPosted);
    DestroyWindow(w);
}

TEST(CrossThreadMessages, TwoThreadsSendingToEachOtherBothComplete) {
    RecordingClass recording(u"MutualSend");
    HANDLE bothSending = CreateEvent(TRUE, FALSE);
    std::atomic<int> arrived{0};
    HWND windows[2];
    // Each thread's handler of kPosted sends to the other thread's window
    // once both have begun, so the two sends wait at the same time.
    recording.On(kPosted, [&](HWND self, UINT, WPARAM, LPARAM) -> LRESULT {
        const HWND other = self == windows[0] ? windows[1] : windows[0];
        // The second handler to arrive releases both. Without this meeting point one send could be
        // over before the other began, and the test would prove nothing.
        if (++arrived == 2) SetEvent(bothSending);
        WaitForSingleObject(bothSending, kGenerousMs);
        // The receiving thread is itself blocked in a send, so this completes only if a waiting
        // SendMessage serves messages that come in.
        return SendMessage(other, kPing, 0, 0);
    });
    recording.On(kPing, [](HWND self, UINT, WPARAM, LPARAM) -> LRESULT {
        // Answers with the receiver's own handle, so each sender can tell which window replied.
        return static_cast<LRESULT>(self.Value());
    });
    LRESULT answers[2] = {0, 0};
    HANDLE made = CreateEvent(TRUE, FALSE);
    HANDLE answered = CreateEvent(TRUE, FALSE);
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    auto body = [&](int index) {
        // index is copied because it ends with the call to body, whereas the thread runs on; the
        // other variables live until the threads are joined.
        return [&, index]() -> DWORD {
            windows[index] = recording.Create();
            if (++ready == 2) SetEvent(made);
            MSG msg;
            while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
                // DispatchMessage returns the handler's result, which for kPosted is the answer of
                // the other window.
                const LRESULT answer = DispatchMessage(&msg);
                if (msg.message == kPosted) {
                    answers[index] = answer;
                    if (++done == 2) SetEvent(answered);
                }
            }
            DestroyWindow(windows[index]);
            return 0;
        };
    };
    HANDLE threads[2] = {CreateThread(body(0)), CreateThread(body(1))};
    // The handlers read both entries of windows, so both must be filled in before the first post.
    ASSERT_EQ(WaitForSingleObject(made, kGenerousMs), WAIT_OBJECT_0);
    PostMessage(windows[0], kPosted, 0, 0);
    PostMessage(windows[1], kPosted, 0, 0);
    EXPECT_EQ(WaitForSingleObject(answered, kGenerousMs), WAIT_OBJECT_0) << "the mutual send hung";
    // The windows still exist here, so their threads can be looked up; each loop ends on its
    // WM_QUIT and then destroys its window.
    for (HWND w : windows) PostThreadMessage(GetWindowThreadProcessId(w, nullptr), WM_QUIT, 0, 0);
    // The threads use this function's variables by reference, so they have to end before it
    // returns.
    ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, kGenerousMs), WAIT_OBJECT_0);
    for (HANDLE h : {threads[0], threads[1], made, answered, bothSending}) CloseHandle(h);
    EXPECT_EQ(answers[0], static_cast<LRESULT>(windows[1].Value()));
    EXPECT_EQ(answers[1], static_cast<LRESULT>(windows[0].Value()));
}

TEST(CrossThreadMessages, AWaitWithSendMessageServesTheWorkerAndEndsWithIt) {
    RecordingClass recording(u"WaitServes");
    HWND w = recording.Create();
    recording.On(kPing, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp + 1); });
    LRESULT answer = 0;
    HANDLE worker = CreateThread([&]() -> DWORD {
        answer = SendMessage(w, kPing, 1, 0);
        answer += SendMessage(w, kPing, 10, 0);
        return 0;
    });
    // Nothing else here pumps messages, so the worker's two sends can finish only if the wait
    // itself serves them. WAIT_OBJECT_0 then means that the worker ended, not that a message came
    // in.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &worker, FALSE, kGenerousMs, QS_SENDMESSAGE),
              WAIT_OBJECT_0);
    CloseHandle(worker);
    // The handler adds 1 to each value: 2 for the first send and 11 for the second.
    EXPECT_EQ(answer, 13);
    EXPECT_EQ(recording.Count(kPing), 2);
    DestroyWindow(w);
}

// Waits, without serving anything, until a message sent by another thread
// is waiting for the calling thread.
void AwaitSentMessage() {
    const DWORD deadline = GetTickCount() + kGenerousMs;
    // GetQueueStatus reports and dispatches nothing, so the sender is still waiting when this
    // returns.
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) {
        // A failed fatal assertion leaves only this helper, so the calling test goes on after a
        // timeout.
        ASSERT_LT(GetTickCount(), deadline) << "no message was sent";
        std::this_thread::yield();
    }
}

TEST(CrossThreadMessages, ASendToAWindowDestroyedWhileItWaitedAnswersZero) {
    RecordingClass recording(u"DestroyedWhileWaiting");
    HWND w = recording.Create();
    recording.On(kPing, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 5; });
    LRESULT answer = -1;
    DWORD error = 0;
    HANDLE sender = CreateThread([&]() -> DWORD {
        // Cleared first, so that the 0 checked at the end shows that the send itself set no error.
        SetLastError(0);
        answer = SendMessage(w, kPing, 0, 0);
        error = GetLastError();
        return 0;
    });
    // The message must already be waiting before the window goes; otherwise the send would meet a
    // dead handle instead.
    AwaitSentMessage();
    DestroyWindow(w);
    PumpWaiting();
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    // The start value is -1 and the handler would give 5, so 0 can only come from the abandoned
    // send.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(error, 0u);  // the handle was good when the message was sent
    EXPECT_EQ(recording.Count(kPing), 0);
}

TEST(CrossThreadMessages, ASendToAThreadThatEndsWithoutServingItAnswersZero) {
    RecordingClass recording(u"ThreadEnds");
    recording.On(kPing, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 5; });
    HANDLE made = CreateEvent(TRUE, FALSE);
    HANDLE sent = CreateEvent(TRUE, FALSE);
    HWND w;
    HANDLE owner = CreateThread([&]() -> DWORD {
        w = recording.Create();
        SetEvent(made);
        // Called on the owner thread because the helper looks at the queue of its caller.
        AwaitSentMessage();
        SetEvent(sent);
        return 0;  // ends without serving it; its window goes with it
    });
    // The owner writes w before setting the event, so the sender started below uses a finished
    // handle.
    ASSERT_EQ(WaitForSingleObject(made, kGenerousMs), WAIT_OBJECT_0);
    LRESULT answer = -1;
    HANDLE sender = CreateThread([&]() -> DWORD {
        answer = SendMessage(w, kPing, 0, 0);
        return 0;
    });
    HANDLE both[2] = {owner, sender};
    ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, kGenerousMs), WAIT_OBJECT_0);
    for (HANDLE h : {owner, sender, made, sent}) CloseHandle(h);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(recording.Count(kPing), 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST(CrossThreadMessages, AnExceptionInAHandlerOfASentMessageStaysOnItsThreadAndTheSenderGetsZero) {
    RecordingClass recording(u"ThrowsForSender");
    HWND w = recording.Create();
    recording.On(kPing, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        throw std::runtime_error("handler failed");
    });
    LRESULT answer = -1;
    HANDLE sender = CreateThread([&]() -> DWORD {
        answer = SendMessage(w, kPing, 0, 0);
        return 0;
    });
    AwaitSentMessage();
    MSG msg;
    // Sent messages are handled inside the peek, so the handler's exception leaves through it on
    // this thread. The sender does not see it and is released with 0.
    EXPECT_THROW(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE), std::runtime_error);
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    EXPECT_EQ(answer, 0);
    DestroyWindow(w);
}

TEST(CrossThreadMessages, ReplyMessageAnswersTheSenderBeforeTheHandlerEnds) {
    RecordingClass recording(u"Replying");
    HWND w = recording.Create();
    HANDLE senderDone = CreateEvent(TRUE, FALSE);
    DWORD afterReply = 0;
    DWORD waitResult = 0;
    recording.On(kPing, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        EXPECT_EQ(InSendMessageEx(nullptr), ISMEX_SEND);
        // Releases the sender with 77. The handler's own return value, 5, then goes nowhere.
        EXPECT_TRUE(ReplyMessage(77));
        // Only the first reply counts, so 78 must not replace 77.
        EXPECT_FALSE(ReplyMessage(78));  // answered once only
        afterReply = InSendMessageEx(nullptr);
        // The sender goes on while this handler still runs.
        waitResult = WaitForSingleObject(senderDone, kGenerousMs);
        return 5;
    });
    LRESULT answer = 0;
    HANDLE sender = CreateThread([&]() -> DWORD {
        answer = SendMessage(w, kPing, 0, 0);
        SetEvent(senderDone);
        return 0;
    });
    AwaitSentMessage();
    PumpWaiting();
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    CloseHandle(senderDone);
    EXPECT_EQ(answer, 77);
    EXPECT_EQ(afterReply, ISMEX_SEND | ISMEX_REPLIED);
    // The handler saw the sender finish while it was still running. Had the reply not released the
    // sender, each would have waited for the other until the timeout.
    EXPECT_EQ(waitResult, WAIT_OBJECT_0);
    EXPECT_FALSE(ReplyMessage(1));  // outside any sent message
    DestroyWindow(w);
}

TEST(CrossThreadMessages, SendTimeoutAndNotifyDoNotWaitForAnUnservedThread) {
    RecordingClass recording(u"TimeoutNotify");
    HWND w = recording.Create();
    recording.On(kPing, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp); });
    LRESULT sentResult = -1;
    ULONG_PTR answer = 99;
    DWORD error = 0;
    BOOL notified = FALSE;
    HANDLE sender = CreateThread([&]() -> DWORD {
        // The limit is 1 ms and this window's thread is blocked in a wait that serves nothing, so
        // the call has to time out.
        sentResult = SendMessageTimeout(w, kPing, 1, 0, SMTO_NORMAL, 1, &answer);
        // Read at once, before the next call can change the thread's last error.
        error = GetLastError();
        // For a window of another thread this queues the message and returns without an answer, so
        // it succeeds although nobody is serving yet.
        notified = SendNotifyMessage(w, kPing, 2, 0);
        return 0;
    });
    // This thread serves nothing until the sender has given up.
    ASSERT_EQ(WaitForSingleObject(sender, kGenerousMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    EXPECT_EQ(sentResult, 0);
    // The result starts at 99, so 0 shows that the timed-out call cleared it.
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    EXPECT_TRUE(notified);
    PumpWaiting();
    // The timed-out message's answer goes nowhere and its handler does not
    // run for a sender that left; the notification is handled.
    EXPECT_EQ(recording.Log({kPing}), (std::vector<Received>{{w, kPing, 2, 0}}));
    DestroyWindow(w);
}

}  // namespace
}  // namespace pennaro
