#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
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
    std::function<void()> beforeCall;
};

template <typename T, typename I>
ComPtr<I> Make(T** object = nullptr) {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    if (object) *object = made;
    return ComPtr<I>(static_cast<I*>(made));
}

// A thread of its own single-threaded apartment that serves a Relay object
// until told to stop; the relay reaches the test through a marshal stream.
class RelayThread {
public:
    explicit RelayThread(std::function<void()> beforeCall = nullptr) {
        HANDLE ready = CreateEvent(TRUE, FALSE);
        thread_ = CreateThread([this, ready, beforeCall]() -> DWORD {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            RelayObject* relay = nullptr;
            {
                ComPtr<ITestRelay> made = Make<RelayObject, ITestRelay>(&relay);
                relay->beforeCall = beforeCall;
                CoMarshalInterThreadInterfaceInStream(IidOf<ITestRelay>(), made.Get(), &stream_);
            }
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
    ~RelayThread() {
        PostThreadMessage(id_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    ComPtr<ITestRelay> Take() {
        ComPtr<ITestRelay> relay;
        EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream_, IidOf<ITestRelay>(), relay.AsOutVoid()), S_OK);
        stream_ = nullptr;
        return relay;
    }
    DWORD Id() const { return id_; }

private:
    HANDLE thread_;
    IStream* stream_ = nullptr;
    DWORD id_ = 0;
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

}  // namespace
}  // namespace pennaro::testing
