// Messages sent to another thread's queue, without any window: where they
// are served, what the sender gets back, and what ends a send.
#include "platform/sync/SentMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SyncTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/SynthesizedMessages.h"
#include "platform/sync/TickCount.h"

namespace pennaro {
namespace {

using testing::Join;
using testing::kGenerousMs;
using testing::StartThread;

// Used as the posted message and as both ends of the filter, so the filter admits exactly this
// number.
constexpr UINT kPosted = WM_USER + 7;

// Returns once a message sent to the calling thread waits in its queue.
void AwaitSentMessage() {
    const DWORD deadline = GetTickCount() + kGenerousMs;
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) {
        // A fatal assertion leaves only this helper, so after a timeout the calling thread still
        // goes on with its next step.
        ASSERT_LT(GetTickCount(), deadline) << "no message was sent";
        std::this_thread::yield();
    }
}

// A thread with a queue that serves sent messages until `stop` is set.
struct Server {
    // Set after id is written, so whoever has waited for it may read id without a lock.
    HANDLE ready = CreateEvent(TRUE, FALSE);
    HANDLE stop = CreateEvent(TRUE, FALSE);
    DWORD id = 0;
    HANDLE thread;

    // Returns once the thread has its queue and id is filled in; before that a test would have no
    // valid target. The thread keeps a pointer to this object, so a Server must stay where it was
    // built.
    Server() {
        thread = StartThread([this]() -> DWORD {
            EnsureMessageQueue();
            id = GetCurrentThreadId();
            SetEvent(ready);
            // Sent messages are served inside the wait. Any result but the stop event, a timeout
            // included, just starts the wait again.
            while (MsgWaitForMultipleObjects(1, &stop, FALSE, kGenerousMs, QS_SENDMESSAGE) !=
                   WAIT_OBJECT_0) {
            }
            return 0;
        });
        EXPECT_EQ(WaitForSingleObject(ready, kGenerousMs), WAIT_OBJECT_0);
    }
    // The thread waits on stop, so it is joined before the events are closed.
    ~Server() {
        SetEvent(stop);
        Join(thread);
        CloseHandle(ready);
        CloseHandle(stop);
    }
};

TEST(SentMessages, TheHandlerRunsOnTheReceivingThreadAndItsAnswerReachesTheSender) {
    Server server;
    DWORD ranOn = 0;
    LRESULT answer = -1;
    ASSERT_TRUE(SendToThread(server.id, [&]() -> LRESULT {
        ranOn = GetCurrentThreadId();
        return 42;
    }, SMTO_NORMAL, INFINITE, &answer));
    EXPECT_EQ(ranOn, server.id);
    EXPECT_EQ(answer, 42);
    // To the calling thread itself the handler is simply called.
    ASSERT_TRUE(SendToThread(GetCurrentThreadId(), [&]() -> LRESULT {
        ranOn = GetCurrentThreadId();
        return InSendMessage() ? 1 : 2;
    }, SMTO_NORMAL, INFINITE, &answer));
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    // 2 means InSendMessage was false: a direct call does not count as handling a sent message.
    EXPECT_EQ(answer, 2);
}

// In the first round the thread is joined before the send, so its id is stale. In the second it
// stays until the message is in its queue and then returns without serving it, so the send is
// already waiting when its target ends. Both must fail in the same way, without the handler
// running.
TEST(SentMessages, SendsToAThreadThatEndedOrEndsBeforeServingFail) {
    for (const bool endsFirst : {true, false}) {
        SCOPED_TRACE(endsFirst ? "ended before the send" : "ends with the message waiting");
        std::atomic<DWORD> id{0};
        HANDLE target = StartThread([&]() -> DWORD {
            id = GetCurrentThreadId();
            if (!endsFirst) AwaitSentMessage();
            return 0;
        });
        if (endsFirst) {
            Join(target);  // its queue went with it
            // Join has closed the handle; clearing it keeps the second Join below from using it
            // again.
            target = HANDLE{};
        }
        while (id == 0) std::this_thread::yield();
        bool ran = false;
        LRESULT answer = -1;
        EXPECT_FALSE(SendToThread(id, [&]() -> LRESULT {
            ran = true;
            return 1;
        }, SMTO_NORMAL, INFINITE, &answer));
        // Read before Join, whose own calls may change the last error.
        const DWORD error = GetLastError();
        if (target) Join(target);
        EXPECT_FALSE(ran);
        // A failed send still writes the answer: the -1 set above becomes 0.
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(error, ERROR_INVALID_THREAD_ID);
    }
}

TEST(SentMessages, SentMessagesAreServedBeforePostedOnesWhateverTheFilter) {
    std::vector<int> order;
    std::atomic<DWORD> id{0};
    HANDLE target = StartThread([&]() -> DWORD {
        // The message is posted before the id is published, so it is already in the queue when the
        // sender starts. Were the two served by age, the order would be 2, 1.
        EnsureMessageQueue();
        PostThreadMessage(GetCurrentThreadId(), kPosted, 0, 0);
        id = GetCurrentThreadId();
        AwaitSentMessage();
        MSG msg;
        // The filter admits only the posted message; the sent one is served
        // first all the same.
        if (PeekMessage(&msg, HWND{}, kPosted, kPosted, PM_REMOVE)) order.push_back(2);
        return 0;
    });
    while (id == 0) std::this_thread::yield();
    LRESULT answer = 0;
    ASSERT_TRUE(SendToThread(id, [&]() -> LRESULT {
        // Runs on the target thread, as the other push_back does, so the vector needs no lock; the
        // test reads it after the join.
        order.push_back(1);
        return 1;
    }, SMTO_NORMAL, INFINITE, &answer));
    Join(target);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Each thread has to serve the other's message while its own send is waiting. If a waiting send
// served nothing, both would run out of time and the answers would be -1.
TEST(SentMessages, TwoThreadsSendingToEachOtherBothComplete) {
    std::atomic<DWORD> ids[2] = {0, 0};
    std::atomic<int> arrived{0};
    std::atomic<int> finished{0};
    HANDLE bothFinished = CreateEvent(TRUE, FALSE);
    LRESULT answers[2] = {0, 0};
    auto body = [&](int self) {
        // The index is copied because the parameter of body is gone when the thread runs. What is
        // captured by reference lives in the test, which joins both threads before it ends.
        return [&, self]() -> DWORD {
            EnsureMessageQueue();
            ids[self] = GetCurrentThreadId();
            // Neither thread sends until both have a queue and have stored their ids.
            ++arrived;
            while (arrived < 2) std::this_thread::yield();
            LRESULT answer = 0;
            // The answer names the thread that handled the message.
            const BOOL sent = SendToThread(ids[1 - self], [&]() -> LRESULT {
                return GetCurrentThreadId() == ids[0] ? 10 : 11;
            }, SMTO_NORMAL, kGenerousMs, &answer);
            answers[self] = sent ? answer : -1;
            // Keeps serving until the other send is answered too.
            if (++finished == 2) SetEvent(bothFinished);
            MsgWaitForMultipleObjects(1, &bothFinished, FALSE, kGenerousMs, QS_SENDMESSAGE);
            return 0;
        };
    };
    HANDLE a = StartThread(body(0));
    HANDLE b = StartThread(body(1));
    Join(a);
    Join(b);
    // Thread 0 sends to thread 1, whose id is not ids[0], so its handler answers 11; the opposite
    // send is handled on thread 0 and answers 10.
    EXPECT_EQ(answers[0], 11);
    EXPECT_EQ(answers[1], 10);
    CloseHandle(bothFinished);
}

TEST(SentMessages, ABlockingSendServesNothingWhileItWaits) {
    const DWORD self = GetCurrentThreadId();
    EnsureMessageQueue();
    BOOL backSent = TRUE;
    DWORD backError = 0;
    bool backRan = false;
    // Declared after the variables the handler writes, so its thread is joined before they go.
    Server server;
    LRESULT answer = 0;
    // The handler sends back to this thread, which blocks: its send can only
    // run out of time, and it is dropped, never handled later.
    ASSERT_TRUE(SendToThread(server.id, [&]() -> LRESULT {
        backSent = SendToThread(self, [&]() -> LRESULT {
            backRan = true;
            return 1;
        }, SMTO_NORMAL, 20, nullptr);
        // Read on the server's thread, which made the failing call, and before anything else can
        // change it.
        backError = GetLastError();
        return 3;
    }, SMTO_BLOCK, INFINITE, &answer));
    EXPECT_EQ(answer, 3);
    EXPECT_FALSE(backSent);
    EXPECT_EQ(backError, ERROR_TIMEOUT);
    // Would run the sent-back message now if it were still in the queue.
    ServeSentMessages();
    EXPECT_FALSE(backRan);
}

TEST(SentMessages, AnUnservedSendRunsOutOfTimeAndIsNeverHandled) {
    HANDLE go = CreateEvent(TRUE, FALSE);
    std::atomic<DWORD> id{0};
    // Starts at -1, so a 0 at the end shows that the target did serve and found nothing.
    std::atomic<int> served{-1};
    bool ran = false;
    HANDLE target = StartThread([&]() -> DWORD {
        EnsureMessageQueue();
        id = GetCurrentThreadId();
        WaitForSingleObject(go, kGenerousMs);  // serves nothing meanwhile
        served = ServeSentMessages() ? 1 : 0;
        return 0;
    });
    while (id == 0) std::this_thread::yield();
    LRESULT answer = -1;
    EXPECT_FALSE(SendToThread(id, [&]() -> LRESULT {
        ran = true;
        return 1;
    }, SMTO_NORMAL, 10, &answer));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(answer, 0);
    // The target is let go only after the send has timed out, so its call to ServeSentMessages
    // comes too late for the message.
    SetEvent(go);
    Join(target);
    EXPECT_EQ(served, 0);
    EXPECT_FALSE(ran);
    CloseHandle(go);
}

// The first reply fixes the answer at 7. The reply with 8 is refused, and the 9 the handler
// returns is dropped.
TEST(SentMessages, ReplyMessageAnswersTheSenderWhileTheHandlerGoesOn) {
    Server server;
    HANDLE answered = CreateEvent(TRUE, FALSE);
    std::vector<DWORD> states;
    BOOL secondReply = TRUE;
    LRESULT answer = 0;
    ASSERT_TRUE(SendToThread(server.id, [&]() -> LRESULT {
        states.push_back(InSendMessageEx(nullptr));
        EXPECT_TRUE(ReplyMessage(7));
        states.push_back(InSendMessageEx(nullptr));
        secondReply = ReplyMessage(8);
        // Goes on only once the sender has its answer.
        EXPECT_EQ(WaitForSingleObject(answered, kGenerousMs), WAIT_OBJECT_0);
        return 9;
    }, SMTO_NORMAL, INFINITE, &answer));
    EXPECT_EQ(answer, 7);
    // The handler waits for this event, which is set only after the send has returned. If the
    // reply did not release the sender, the handler's wait would run out and its check would fail.
    SetEvent(answered);
    // The handler has finished once another send comes back.
    ASSERT_TRUE(SendToThread(server.id, [] { return LRESULT{0}; }, SMTO_NORMAL, INFINITE, nullptr));
    EXPECT_EQ(states, (std::vector<DWORD>{ISMEX_SEND, ISMEX_SEND | ISMEX_REPLIED}));
    EXPECT_FALSE(secondReply);
    EXPECT_FALSE(InSendMessage());
    EXPECT_EQ(InSendMessageEx(nullptr), ISMEX_NOSEND);
    EXPECT_FALSE(ReplyMessage(1));  // outside a handler
    CloseHandle(answered);
}

TEST(SentMessages, NotificationsDoNotWaitAndCannotBeReplied) {
    // Keeps the target from serving until the notification call has returned, which shows that the
    // call does not depend on the handler.
    HANDLE go = CreateEvent(TRUE, FALSE);
    std::atomic<DWORD> id{0};
    DWORD state = 0;
    BOOL replied = TRUE;
    HANDLE target = StartThread([&]() -> DWORD {
        EnsureMessageQueue();
        id = GetCurrentThreadId();
        WaitForSingleObject(go, kGenerousMs);
        ServeSentMessages();
        return 0;
    });
    while (id == 0) std::this_thread::yield();
    // Answers at once although the thread serves nothing yet.
    ASSERT_TRUE(SendNotifyToThread(id, [&]() -> LRESULT {
        state = InSendMessageEx(nullptr);
        replied = ReplyMessage(1);
        return 0;
    }));
    // The handler writes to locals of this test after the send has returned, so the join has to
    // come before they are read.
    SetEvent(go);
    Join(target);
    EXPECT_EQ(state, ISMEX_NOTIFY);
    EXPECT_FALSE(replied);
    CloseHandle(go);
}

TEST(SentMessages, AHandlersExceptionLeavesServingAfterTheSenderIsAnsweredZero) {
    std::atomic<DWORD> id{0};
    bool caught = false;
    HANDLE target = StartThread([&]() -> DWORD {
        EnsureMessageQueue();
        id = GetCurrentThreadId();
        AwaitSentMessage();
        try {
            // The exception passes through ServeSentMessages into the receiving thread's own code.
            // The sender is not told of it: its send succeeds with the answer 0.
            ServeSentMessages();
        } catch (const std::runtime_error&) {
            caught = true;
        }
        return 0;
    });
    while (id == 0) std::this_thread::yield();
    LRESULT answer = -1;
    EXPECT_TRUE(SendToThread(id, []() -> LRESULT { throw std::runtime_error("failed"); },
                             SMTO_NORMAL, INFINITE, &answer));
    Join(target);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(caught);
}

TEST(SentMessages, AWaitForMessagesSentServesThemInsideAndEndsWithItsObject) {
    HANDLE done = CreateEvent(TRUE, FALSE);
    const DWORD self = GetCurrentThreadId();
    EnsureMessageQueue();
    std::vector<DWORD> handledOn;
    HANDLE worker = StartThread([&]() -> DWORD {
        // Each send blocks until its handler has run, so all three are handled before the event is
        // set.
        for (int i = 0; i < 3; ++i)
            SendToThread(self, [&]() -> LRESULT {
                handledOn.push_back(GetCurrentThreadId());
                return 0;
            }, SMTO_NORMAL, INFINITE, nullptr);
        SetEvent(done);
        return 0;
    });
    // This wait is the only place where the thread serves messages. It has to go on after each one
    // and return for the event alone.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &done, FALSE, kGenerousMs, QS_SENDMESSAGE), WAIT_OBJECT_0);
    Join(worker);
    // The parentheses matter: they make three copies of self, where braces would make the two
    // elements 3 and self.
    EXPECT_EQ(handledOn, (std::vector<DWORD>(3, self)));
    CloseHandle(done);
}

// Hears which threads end, as the window layer does.
class EndingRecorder : public SynthesizedMessages {
public:
    // Supplies no message and leaves the MSG untouched; the recorder only listens for ending
    // threads.
    bool Take(HWND, UINT, UINT, bool, MSG&) override { return false; }
    // GetQueueStatus looks at the calling thread's queue, so the recorded flag has meaning only
    // because this runs on the ending thread itself. The mutex is there because several threads
    // may end at once.
    void ThreadEnding(DWORD thread) override {
        std::lock_guard guard(mutex_);
        // A message sent to the thread still waits: the queue is not gone yet.
        ended_.push_back({thread, (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0});
    }
    // Returns a copy, so the caller can walk through it without holding the mutex.
    std::vector<std::pair<DWORD, bool>> Ended() {
        std::lock_guard guard(mutex_);
        return ended_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<DWORD, bool>> ended_;
};

TEST(SentMessages, TheProviderHearsOfAThreadEndingOnceBeforeItsQueueGoes) {
    EndingRecorder recorder;
    SetSynthesizedMessages(&recorder);
    std::atomic<DWORD> id{0};
    HANDLE target = StartThread([&]() -> DWORD {
        EnsureMessageQueue();
        id = GetCurrentThreadId();
        AwaitSentMessage();
        return 0;  // ends with the message unserved
    });
    while (id == 0) std::this_thread::yield();
    EXPECT_FALSE(SendToThread(id, [] { return LRESULT{1}; }, SMTO_NORMAL, INFINITE, nullptr));
    Join(target);
    // Taken out after the target has ended, so its end is heard, and before the recorder is
    // destroyed.
    SetSynthesizedMessages(nullptr);
    // Other threads may end while the recorder is set, so only the target's entries are kept.
    // Exactly one must remain, with the flag true because the message was still waiting.
    std::vector<std::pair<DWORD, bool>> heard;
    for (const auto& entry : recorder.Ended())
        if (entry.first == id) heard.push_back(entry);
    EXPECT_EQ(heard, (std::vector<std::pair<DWORD, bool>>{{id.load(), true}}));
}

}  // namespace
}  // namespace pennaro
