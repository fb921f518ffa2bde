#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"

namespace pennaro::testing {
namespace {

std::atomic<int> liveEchoes{0};

// Answers Ping on whatever thread calls it, remembering that thread.
class Echo : public CComObjectRootEx<CComMultiThreadModel>, public ITestPlain {
public:
    Echo() { ++liveEchoes; }
    ~Echo() { --liveEchoes; }
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Echo, ITestPlain>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Ping(LONG value, LONG* echo) override {
        lastThread = GetCurrentThreadId();
        *echo = value;
        return S_OK;
    }
    std::atomic<DWORD> lastThread{0};
};

// Calls the target it is given, from the thread that serves it.
class RelayObject : public CComObjectRootEx<CComMultiThreadModel>, public ITestRelay {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<RelayObject, ITestRelay>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Relay(ITestPlain* target, LONG value, LONG* echo) override {
        if (beforeCall) beforeCall();
        return target->Ping(value, echo);
    }
    HRESULT RelayVariant(VARIANT target, LONG value, LONG* echo) override {
        if (target.vt != VT_UNKNOWN || target.punkVal == nullptr) return E_INVALIDARG;
        ComPtr<ITestPlain> plain;
        HRESULT hr = target.punkVal->QueryInterface(IidOf<ITestPlain>(), plain.AsOutVoid());
        if (FAILED(hr)) return hr;
        return plain->Ping(value, echo);
    }
    HRESULT RelayInOut(VARIANT* target, LONG value, LONG* echo) override {
        if (target == nullptr) return E_POINTER;
        return RelayVariant(*target, value, echo);
    }
    HRESULT RelayFromWorker(ITestPlain* target, LONG value, LONG* echo) override {
        HRESULT result = E_FAIL;
        HANDLE worker = CreateThread([&]() -> DWORD {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            result = target->Ping(value, echo);
            CoUninitialize();
            return 0;
        });
        WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
        return result;
    }
    std::function<void()> beforeCall;
};

template <typename T, typename I>
ComPtr<I> Make(T** object = nullptr) {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    if (object) *object = made;
    return ComPtr<I>(static_cast<I*>(made));
}

// A thread of its own single-threaded apartment: `setup` runs there first
// (making what the test reaches through marshal streams), then the thread
// serves calls made to it until Stop.
class ApartmentThread {
public:
    explicit ApartmentThread(std::function<void()> setup) {
        HANDLE ready = CreateEvent(TRUE, FALSE);
        thread_ = CreateThread([this, ready, setup = std::move(setup)]() -> DWORD {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            setup();
            id_ = GetCurrentThreadId();
            SetEvent(ready);
            MSG msg;
            while (GetMessage(&msg, HWND(), 0, 0) > 0) DispatchObjectCall(msg);
            CoUninitialize();
            return 0;
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~ApartmentThread() { Stop(); }
    void Stop() {
        if (thread_ == nullptr) return;
        PostThreadMessage(id_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    DWORD Id() const { return id_; }

private:
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
};

template <typename I>
ComPtr<I> Unmarshal(IStream*& stream) {
    ComPtr<I> object;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IidOf<I>(), object.AsOutVoid()), S_OK);
    stream = nullptr;
    return object;
}

// A thread of its own single-threaded apartment that serves a Relay object
// until told to stop; the relay reaches the test through a marshal stream.
class RelayThread {
public:
    explicit RelayThread(std::function<void()> beforeCall = nullptr)
        : thread_([this, beforeCall] {
              RelayObject* relay = nullptr;
              ComPtr<ITestRelay> made = Make<RelayObject, ITestRelay>(&relay);
              relay->beforeCall = beforeCall;
              CoMarshalInterThreadInterfaceInStream(IidOf<ITestRelay>(), made.Get(), &stream_);
          }) {}
    ComPtr<ITestRelay> Take() { return Unmarshal<ITestRelay>(stream_); }
    DWORD Id() const { return thread_.Id(); }

private:
    IStream* stream_ = nullptr;
    ApartmentThread thread_;
};

class ThreadBoundObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(ThreadBoundObjectTest, CallBackIntoABlockedOwnerDoesNotDeadlock) {
    Echo* echo = nullptr;
    ComPtr<ITestPlain> mine = Make<Echo, ITestPlain>(&echo);
    DWORD relayThread = 0;
    {
        RelayThread worker;
        relayThread = worker.Id();
        ComPtr<ITestRelay> relay = worker.Take();
        LONG echoed = 0;
        // The relay runs on its own thread and calls back into this thread's
        // object while this thread waits for the relay.
        ASSERT_EQ(relay->Relay(mine.Get(), 41, &echoed), S_OK);
        EXPECT_EQ(echoed, 41);
        EXPECT_EQ(echo->lastThread.load(), GetCurrentThreadId());

        // The same when the object travels inside a VARIANT.
        echo->lastThread = 0;
        Variant boxed;
        boxed.vt = VT_UNKNOWN;
        boxed.punkVal = mine.Get();
        mine->AddRef();
        ASSERT_EQ(relay->RelayVariant(boxed, 7, &echoed), S_OK);
        EXPECT_EQ(echoed, 7);
        EXPECT_EQ(echo->lastThread.load(), GetCurrentThreadId());
    }
    EXPECT_NE(relayThread, GetCurrentThreadId());
}

TEST_F(ThreadBoundObjectTest, InOutVariantBringsTheCallersObjectBackAsItself) {
    Echo* echo = nullptr;
    ComPtr<ITestPlain> mine = Make<Echo, ITestPlain>(&echo);
    RelayThread worker;
    ComPtr<ITestRelay> relay = worker.Take();
    Variant boxed;
    boxed.vt = VT_UNKNOWN;
    boxed.punkVal = mine.Get();
    mine->AddRef();
    LONG echoed = 0;
    ASSERT_EQ(relay->RelayInOut(&boxed, 9, &echoed), S_OK);
    EXPECT_EQ(echoed, 9);
    // The relay reached the object through this thread's queue.
    EXPECT_EQ(echo->lastThread.load(), GetCurrentThreadId());
    ASSERT_EQ(boxed.vt, VT_UNKNOWN);
    EXPECT_EQ(boxed.punkVal, static_cast<IUnknown*>(mine.Get()));
}

class CountingFilter : public CComObjectRootEx<CComMultiThreadModel>, public IMessageFilter {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<CountingFilter, IMessageFilter>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    DWORD HandleInComingCall(DWORD, HTASK caller, DWORD, INTERFACEINFO*) override {
        incomingFrom = caller;
        return SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD MessagePending(HTASK callee, DWORD, DWORD) override {
        ++pending;
        pendingCallee = callee;
        return PENDINGMSG_WAITDEFPROCESS;
    }
    std::atomic<int> pending{0};
    std::atomic<DWORD> pendingCallee{0};
    std::atomic<DWORD> incomingFrom{0};
};

TEST_F(ThreadBoundObjectTest, MessageFilterSeesThePendingCallAndTheIncomingOne) {
    CountingFilter* filter = nullptr;
    ComPtr<IMessageFilter> filterRef = Make<CountingFilter, IMessageFilter>(&filter);
    ComPtr<IMessageFilter> previous;
    ASSERT_EQ(CoRegisterMessageFilter(filterRef.Get(), &previous), S_OK);
    const DWORD self = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    {
        // While this thread waits for the relay, a message arrives for it.
        RelayThread worker([self] { PostThreadMessage(self, WM_USER + 7, 0, 0); Sleep(100); });
        ComPtr<ITestRelay> relay = worker.Take();
        ComPtr<ITestPlain> mine = Make<Echo, ITestPlain>();
        LONG echoed = 0;
        ASSERT_EQ(relay->Relay(mine.Get(), 1, &echoed), S_OK);
        EXPECT_GE(filter->pending.load(), 1);
        EXPECT_EQ(filter->pendingCallee.load(), worker.Id());
        EXPECT_EQ(filter->incomingFrom.load(), worker.Id());
    }
    // The message is still there for this thread's own loop.
    EXPECT_TRUE(PeekMessage(&msg, HWND(), WM_USER + 7, WM_USER + 7, PM_REMOVE));
    ASSERT_EQ(CoRegisterMessageFilter(nullptr, nullptr), S_OK);
}

TEST_F(ThreadBoundObjectTest, UnusedMarshalStreamReleasesItsReference) {
    ASSERT_EQ(liveEchoes.load(), 0);
    IStream* stream = nullptr;
    {
        ComPtr<ITestPlain> echo = Make<Echo, ITestPlain>();
        ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IidOf<ITestPlain>(), echo.Get(), &stream), S_OK);
    }
    EXPECT_EQ(liveEchoes.load(), 1);  // the stream keeps it
    stream->Release();
    EXPECT_EQ(liveEchoes.load(), 0);
}

TEST_F(ThreadBoundObjectTest, StreamUnmarshalledOnTheSameThreadGivesTheObject) {
    ComPtr<ITestPlain> echo = Make<Echo, ITestPlain>();
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IidOf<ITestPlain>(), echo.Get(), &stream), S_OK);
    ComPtr<ITestPlain> back;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IidOf<ITestPlain>(), back.AsOutVoid()), S_OK);
    EXPECT_EQ(back.Get(), echo.Get());
}

TEST(HostedObjectTest, ApartmentBoundLibraryObjectLivesOnItsHostThread) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(RegisterServerLibrary(COM_TEST_SERVER), S_OK);
    {
        ComPtr<ICalculator> hosted;
        ASSERT_EQ(CoCreateInstance(CLSID_ApartmentCalculator, nullptr, CLSCTX_INPROC_SERVER,
                                   IidOf<ICalculator>(), hosted.AsOutVoid()),
                  S_OK);
        DWORD thread = 0;
        ASSERT_EQ(hosted->ThreadId(&thread), S_OK);
        EXPECT_NE(thread, GetCurrentThreadId());
        DWORD again = 0;
        hosted->ThreadId(&again);
        EXPECT_EQ(again, thread);  // always the same host thread
        LONG sum = 0;
        ASSERT_EQ(hosted->Add(2, 2, &sum), S_OK);
        EXPECT_EQ(sum, 4);
        // Error info set on the host thread comes back with the failure.
        LONG quotient = 0;
        EXPECT_EQ(hosted->Divide(1, 0, &quotient), E_INVALIDARG);
        ComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        Bstr text;
        info->GetDescription(&text);
        EXPECT_EQ(text.View(), u"Division by zero");

        // A class that may live anywhere is made on this thread.
        ComPtr<ICalculator> local;
        ASSERT_EQ(CoCreateInstance(CLSID_LibraryCalculator, nullptr, CLSCTX_INPROC_SERVER,
                                   IidOf<ICalculator>(), local.AsOutVoid()),
                  S_OK);
        local->ThreadId(&thread);
        EXPECT_EQ(thread, GetCurrentThreadId());
    }
    RegisterServerLibrary(COM_TEST_SERVER, true);
    CoUninitialize();
}

// A filter that records what it is asked and answers as configured.
class RecordingFilter : public CComObjectRootEx<CComMultiThreadModel>, public IMessageFilter {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<RecordingFilter, IMessageFilter>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    DWORD HandleInComingCall(DWORD callType, HTASK, DWORD, INTERFACEINFO*) override {
        std::lock_guard lock(mutex);
        callTypes.push_back(callType);
        if (turnAway > 0) {
            --turnAway;
            return verdict;
        }
        return SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK callee, DWORD, DWORD rejectType) override {
        {
            std::lock_guard lock(mutex);
            retries.push_back({callee, rejectType});
        }
        if (retryAsked) SetEvent(retryAsked);
        return retryAnswer;
    }
    DWORD MessagePending(HTASK, DWORD, DWORD pendingType) override {
        {
            std::lock_guard lock(mutex);
            pendingTypes.push_back(pendingType);
        }
        if (pendingAsked) SetEvent(pendingAsked);
        return pendingAnswer;
    }
    std::vector<DWORD> CallTypes() {
        std::lock_guard lock(mutex);
        return callTypes;
    }
    std::vector<DWORD> PendingTypes() {
        std::lock_guard lock(mutex);
        return pendingTypes;
    }
    std::size_t IncomingCount() { return CallTypes().size(); }

    std::mutex mutex;
    std::vector<DWORD> callTypes;
    std::vector<DWORD> pendingTypes;
    std::vector<std::pair<HTASK, DWORD>> retries;
    int turnAway = 0;
    DWORD verdict = SERVERCALL_ISHANDLED;
    DWORD retryAnswer = static_cast<DWORD>(-1);
    DWORD pendingAnswer = PENDINGMSG_WAITDEFPROCESS;
    HANDLE retryAsked = nullptr;
    HANDLE pendingAsked = nullptr;
};

// Runs a hook when pinged, on the thread that owns it.
class PingHook : public CComObjectRootEx<CComMultiThreadModel>, public ITestPlain {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<PingHook, ITestPlain>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Ping(LONG value, LONG* echo) override {
        *echo = value;
        return hook ? hook() : S_OK;
    }
    std::function<HRESULT()> hook;
};

// A thread of its own single-threaded apartment with a recording filter, an
// Echo and a blocker: while HoldBusy lasts, the thread is inside a call and
// serves nothing else.
class FilteredServer {
public:
    FilteredServer()
        : thread_([this] {
              ComPtr<IMessageFilter> filter = Make<RecordingFilter, IMessageFilter>(&filter_);
              CoRegisterMessageFilter(filter.Get(), nullptr);
              ComPtr<ITestPlain> echo = Make<Echo, ITestPlain>();
              CoMarshalInterThreadInterfaceInStream(IidOf<ITestPlain>(), echo.Get(), &echoStream_);
              PingHook* hook = nullptr;
              ComPtr<ITestPlain> blocker = Make<PingHook, ITestPlain>(&hook);
              hook->hook = [this] {
                  SetEvent(blocked_);
                  WaitForSingleObject(release_, INFINITE);
                  return S_OK;
              };
              CoMarshalInterThreadInterfaceInStream(IidOf<ITestPlain>(), blocker.Get(), &blockerStream_);
          }) {
        echo_ = Unmarshal<ITestPlain>(echoStream_);
        blocker_ = Unmarshal<ITestPlain>(blockerStream_);
        std::lock_guard lock(filter_->mutex);
        filter_->callTypes.clear();  // the unmarshalling's own calls
    }
    ~FilteredServer() {
        Release();
        echo_.Reset();
        blocker_.Reset();
        thread_.Stop();
        CloseHandle(blocked_);
        CloseHandle(release_);
    }
    ComPtr<ITestPlain> EchoProxy() const { return echo_; }
    // Returns once the thread runs the blocker's call (counted by its filter).
    void HoldBusy() {
        holder_ = CreateThread([this]() -> DWORD {
            LONG ignored = 0;
            blocker_->Ping(0, &ignored);
            return 0;
        });
        WaitForSingleObject(blocked_, INFINITE);
    }
    void Release() {
        SetEvent(release_);
        if (holder_) {
            WaitForSingleObject(holder_, INFINITE);
            CloseHandle(holder_);
            holder_ = nullptr;
        }
    }
    RecordingFilter* Filter() const { return filter_; }
    DWORD Id() const { return thread_.Id(); }

private:
    HANDLE blocked_ = CreateEvent(TRUE, FALSE);
    HANDLE release_ = CreateEvent(TRUE, FALSE);
    HANDLE holder_ = nullptr;
    IStream* echoStream_ = nullptr;
    IStream* blockerStream_ = nullptr;
    ComPtr<ITestPlain> echo_;
    ComPtr<ITestPlain> blocker_;
    RecordingFilter* filter_ = nullptr;
    ApartmentThread thread_;
};

// Registers a recording filter on the calling thread for the test's length.
class CallerFilter {
public:
    CallerFilter() {
        ComPtr<IMessageFilter> made = Make<RecordingFilter, IMessageFilter>(&filter_);
        EXPECT_EQ(CoRegisterMessageFilter(made.Get(), nullptr), S_OK);
    }
    ~CallerFilter() { CoRegisterMessageFilter(nullptr, nullptr); }
    RecordingFilter* operator->() const { return filter_; }
    RecordingFilter* Get() const { return filter_; }

private:
    RecordingFilter* filter_ = nullptr;
};

TEST_F(ThreadBoundObjectTest, CallerFilterDecidesAboutACallTurnedAway) {
    constexpr DWORD kNoFilter = 0xFFFFFFFEu;
    struct Case {
        const char* name;
        DWORD verdict;
        DWORD retryAnswer;  // kNoFilter: the caller has none
        HRESULT expected;
        std::size_t incomingCalls;
    };
    const Case cases[] = {
        {"retry-later, give up", SERVERCALL_RETRYLATER, static_cast<DWORD>(-1), RPC_E_CALL_REJECTED, 1},
        {"retry-later, retry at once", SERVERCALL_RETRYLATER, 0, S_OK, 2},
        {"retry-later, retry at once (below 100)", SERVERCALL_RETRYLATER, 99, S_OK, 2},
        {"rejected, no filter", SERVERCALL_REJECTED, kNoFilter, RPC_E_CALL_REJECTED, 1},
        {"rejected, give up", SERVERCALL_REJECTED, static_cast<DWORD>(-1), RPC_E_CALL_REJECTED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilteredServer server;
        ComPtr<ITestPlain> echo = server.EchoProxy();
        server.Filter()->turnAway = 1;
        server.Filter()->verdict = c.verdict;
        std::optional<CallerFilter> filter;
        if (c.retryAnswer != kNoFilter) {
            filter.emplace();
            (*filter)->retryAnswer = c.retryAnswer;
        }
        LONG echoed = 0;
        EXPECT_EQ(echo->Ping(5, &echoed), c.expected);
        EXPECT_EQ(server.Filter()->IncomingCount(), c.incomingCalls);
        if (filter) {
            ASSERT_EQ((*filter)->retries.size(), 1u);
            EXPECT_EQ((*filter)->retries[0].first, server.Id());
            EXPECT_EQ((*filter)->retries[0].second, c.verdict);
        }
        if (c.expected == S_OK) {
            EXPECT_EQ(echoed, 5);
        }
    }
}

TEST_F(ThreadBoundObjectTest, RetryAfterADelayWaitsOnTheTickClock) {
    ManualTickClock clock(1000);
    ScopedTickClock use(clock);
    FilteredServer server;
    ComPtr<ITestPlain> echo = server.EchoProxy();
    server.Filter()->turnAway = 1;
    server.Filter()->verdict = SERVERCALL_RETRYLATER;
    CallerFilter filter;
    filter->retryAnswer = 150;
    HANDLE retryAsked = CreateEvent(TRUE, FALSE);
    filter->retryAsked = retryAsked;

    // An object of this thread, for the observer to call into while this
    // thread waits before its retry.
    ComPtr<ITestPlain> mine = Make<Echo, ITestPlain>();
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IidOf<ITestPlain>(), mine.Get(), &stream), S_OK);
    std::atomic<std::size_t> callsAfter149{0};
    HANDLE observer = CreateThread([&]() -> DWORD {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<ITestPlain> caller;
        CoGetInterfaceAndReleaseStream(stream, IidOf<ITestPlain>(), caller.AsOutVoid());
        WaitForSingleObject(retryAsked, INFINITE);
        clock.Advance(149);
        // Served by the waiting thread after it looked at the clock again.
        LONG ignored = 0;
        caller->Ping(1, &ignored);
        callsAfter149 = server.Filter()->IncomingCount();
        caller.Reset();
        clock.Advance(1);
        CoUninitialize();
        return 0;
    });
    LONG echoed = 0;
    EXPECT_EQ(echo->Ping(8, &echoed), S_OK);
    EXPECT_EQ(echoed, 8);
    WaitForSingleObject(observer, INFINITE);
    CloseHandle(observer);
    EXPECT_EQ(callsAfter149.load(), 1u);  // still pending after 149 ms
    EXPECT_EQ(server.Filter()->IncomingCount(), 2u);
    CloseHandle(retryAsked);
}

TEST_F(ThreadBoundObjectTest, FilterCancelsACallNotYetStarted) {
    FilteredServer server;
    ComPtr<ITestPlain> echo = server.EchoProxy();
    server.HoldBusy();
    CallerFilter filter;
    filter->pendingAnswer = PENDINGMSG_CANCELCALL;
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    LONG echoed = 0;
    EXPECT_EQ(echo->Ping(2, &echoed), RPC_E_CALL_CANCELED);
    server.Release();
    // The cancelled call never runs; the next one does.
    filter->pendingAnswer = PENDINGMSG_WAITDEFPROCESS;
    EXPECT_EQ(echo->Ping(3, &echoed), S_OK);
    EXPECT_EQ(echoed, 3);
    EXPECT_EQ(server.Filter()->IncomingCount(), 2u);  // the blocker's and the last one
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    }
}

TEST_F(ThreadBoundObjectTest, FilterIsAskedOnceAboutEachNewMessage) {
    FilteredServer server;
    ComPtr<ITestPlain> echo = server.EchoProxy();
    server.HoldBusy();
    CallerFilter filter;
    HANDLE asked = CreateEvent(FALSE, FALSE);
    filter->pendingAsked = asked;
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    HANDLE poster = CreateThread([&]() -> DWORD {
        PostThreadMessage(self, WM_USER + 4, 0, 0);
        WaitForSingleObject(asked, INFINITE);
        PostThreadMessage(self, WM_USER + 5, 0, 0);
        WaitForSingleObject(asked, INFINITE);
        server.Release();
        return 0;
    });
    LONG echoed = 0;
    EXPECT_EQ(echo->Ping(4, &echoed), S_OK);
    WaitForSingleObject(poster, INFINITE);
    CloseHandle(poster);
    // Asked once about the first message, left in the queue, and once more
    // for the second.
    EXPECT_EQ(filter->PendingTypes(), (std::vector<DWORD>{PENDINGTYPE_TOPLEVEL, PENDINGTYPE_TOPLEVEL}));
    for (UINT expected : {WM_USER + 4, WM_USER + 5}) {
        ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, expected);
    }
    CloseHandle(asked);
}

TEST_F(ThreadBoundObjectTest, FilterSeesTheTypeOfEachIncomingCall) {
    CallerFilter filter;
    ComPtr<ITestPlain> mine = Make<Echo, ITestPlain>();
    RelayThread worker;
    ComPtr<ITestRelay> relay = worker.Take();
    LONG echoed = 0;
    // The relay calls back while serving this thread's call: nested.
    ASSERT_EQ(relay->Relay(mine.Get(), 1, &echoed), S_OK);
    // A thread the relay starts calls while this thread waits: another chain.
    ASSERT_EQ(relay->RelayFromWorker(mine.Get(), 2, &echoed), S_OK);
    EXPECT_EQ(echoed, 2);
    EXPECT_EQ(filter->CallTypes(), (std::vector<DWORD>{CALLTYPE_NESTED, CALLTYPE_TOPLEVEL_CALLPENDING}));

    // A call reaching a thread that waits for nothing is top-level.
    FilteredServer server;
    ComPtr<ITestPlain> echo = server.EchoProxy();
    ASSERT_EQ(echo->Ping(3, &echoed), S_OK);
    EXPECT_EQ(server.Filter()->CallTypes(), (std::vector<DWORD>{CALLTYPE_TOPLEVEL}));
}

TEST_F(ThreadBoundObjectTest, WaitInsideAnIncomingCallIsNestedForTheFilter) {
    CallerFilter filter;
    HANDLE asked = CreateEvent(TRUE, FALSE);
    filter->pendingAsked = asked;
    FilteredServer server;
    ComPtr<ITestPlain> echo = server.EchoProxy();
    // The server answers only once the filter was asked, so the message is
    // seen by the inner wait and not after it.
    server.HoldBusy();
    HANDLE releaser = CreateThread([&]() -> DWORD {
        WaitForSingleObject(asked, INFINITE);
        server.Release();
        return 0;
    });
    const DWORD self = GetCurrentThreadId();
    PingHook* hook = nullptr;
    ComPtr<ITestPlain> mine = Make<PingHook, ITestPlain>(&hook);
    // While serving the relay's call, this thread calls out and a message
    // arrives during that wait.
    hook->hook = [&] {
        PostThreadMessage(self, WM_USER + 6, 0, 0);
        LONG ignored = 0;
        return echo->Ping(0, &ignored);
    };
    RelayThread worker;
    ComPtr<ITestRelay> relay = worker.Take();
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    LONG echoed = 0;
    ASSERT_EQ(relay->Relay(mine.Get(), 6, &echoed), S_OK);
    WaitForSingleObject(releaser, INFINITE);
    CloseHandle(releaser);
    CloseHandle(asked);
    EXPECT_EQ(filter->PendingTypes(), (std::vector<DWORD>{PENDINGTYPE_NESTED}));
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace pennaro::testing
