// Calls back into a client: a thread-bound client receives its sink's calls
// on its own thread, while it waits for its own call and while it pumps its
// message queue; the message filter tells nested calls from calls of other
// chains across processes. Blocked calls hold up nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::bus {
namespace {

using pennaro::testing::ChildProcess;

constexpr auto kBound = std::chrono::minutes(1);

// Notes every call: its index and the thread it ran on.
// Made with one reference (SimpleComObject), the test's own.
class Sink final : public SimpleComObject<IRoundTripSink> {
public:
    HRESULT Notify(LONG index) override {
        std::lock_guard lock(mutex);
        indices.push_back(index);
        threads.push_back(GetCurrentThreadId());
        if (index < 0 && last != nullptr) SetEvent(last);
        return S_OK;
    }
    std::mutex mutex;
    std::vector<LONG> indices;
    std::vector<DWORD> threads;
    HANDLE last = nullptr;  // set by Notify(-1)
};

// Notes the call type of every incoming call and lets it run.
class TypeFilter final : public SimpleComObject<IMessageFilter> {
public:
    DWORD HandleInComingCall(DWORD type, HTASK, DWORD, INTERFACEINFO*) override {
        types.push_back(type);
        return SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
    std::vector<DWORD> types;
};

class ProcessCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        name = server.ReadLine();
        ASSERT_FALSE(name.empty()) << "the server did not start";
    }
    // The server's root as `iid`.
    template <typename Interface>
    HRESULT Root(ComPtr<Interface>& object) {
        return ConnectToObject(name, "/roundtrip", Interface::kIid, object.AsOutVoid());
    }
    ChildProcess server{ROUND_TRIP_SERVER, {}};
    std::string name;
};

// The thread-bound thread waits in its call; the server calls its sink from
// the thread serving that call (nested in it) and from a thread of its own
// (another chain, while this call is pending). Both run on the waiting thread.
TEST_F(ProcessCallbacks, CallbacksIntoAWaitingCallerRunOnItsThreadWithTheirCallTypes) {
    struct Seen {
        HRESULT result = E_UNEXPECTED;
        DWORD thread = 0;
        std::vector<LONG> indices;
        std::vector<DWORD> threads;
        std::vector<DWORD> types;
    };
    auto client = std::async(std::launch::async, [this] {
        Seen seen;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        seen.thread = GetCurrentThreadId();
        auto* filter = new TypeFilter;
        CoRegisterMessageFilter(filter, nullptr);
        {
            ComPtr<IRoundTripCallbacks> root;
            seen.result = Root(root);
            auto* sink = new Sink;
            if (SUCCEEDED(seen.result)) seen.result = root->CallBack(sink);
            seen.indices = sink->indices;
            seen.threads = sink->threads;
            sink->Release();
        }
        seen.types = filter->types;
        CoRegisterMessageFilter(nullptr, nullptr);
        filter->Release();
        CoUninitialize();
        return seen;
    });
    ASSERT_EQ(client.wait_for(kBound), std::future_status::ready);
    const Seen seen = client.get();
    EXPECT_EQ(seen.result, S_OK);
    EXPECT_EQ(seen.indices, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(seen.threads, (std::vector<DWORD>{seen.thread, seen.thread}));
    EXPECT_EQ(seen.types, (std::vector<DWORD>{CALLTYPE_NESTED, CALLTYPE_TOPLEVEL_CALLPENDING}));
}

// No call of its own pending: the sink's calls arrive through the thread's
// message queue, in the order the server made them.
TEST_F(ProcessCallbacks, APumpingClientReceivesAWorkersCallsInOrderOnItsThread) {
    constexpr LONG kCount = 6;
    struct Seen {
        HRESULT result = E_UNEXPECTED;
        bool ended = false;  // the final call set the event before the bound
        DWORD thread = 0;
        std::vector<LONG> indices;
        std::vector<DWORD> threads;
        std::vector<DWORD> types;
    };
    auto client = std::async(std::launch::async, [this] {
        Seen seen;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        seen.thread = GetCurrentThreadId();
        auto* filter = new TypeFilter;
        CoRegisterMessageFilter(filter, nullptr);
        auto* sink = new Sink;
        sink->last = CreateEvent(TRUE, FALSE);
        {
            ComPtr<IRoundTripCallbacks> root;
            seen.result = Root(root);
            if (SUCCEEDED(seen.result)) seen.result = root->CallLater(sink, kCount);
        }
        if (SUCCEEDED(seen.result)) {
            // The server's thread starts calling only now, while this
            // thread is in no call of its own.
            server.WriteLine("release");
            const DWORD bound = static_cast<DWORD>(std::chrono::milliseconds(kBound).count());
            while (true) {
                const DWORD r = MsgWaitForMultipleObjects(1, &sink->last, FALSE, bound, QS_ALLINPUT);
                if (r == WAIT_OBJECT_0) {
                    seen.ended = true;
                    break;
                }
                if (r != WAIT_OBJECT_0 + 1) break;  // the bound passed
                MSG msg;
                while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchObjectCall(msg);
            }
        }
        seen.indices = sink->indices;
        seen.threads = sink->threads;
        seen.types = filter->types;
        CloseHandle(sink->last);
        sink->last = nullptr;
        sink->Release();
        CoRegisterMessageFilter(nullptr, nullptr);
        filter->Release();
        CoUninitialize();
        return seen;
    });
    ASSERT_EQ(client.wait_for(kBound + std::chrono::seconds(10)), std::future_status::ready);
    const Seen seen = client.get();
    ASSERT_EQ(seen.result, S_OK);
    EXPECT_TRUE(seen.ended) << "the final call did not arrive";
    std::vector<LONG> expected;
    for (LONG i = 0; i < kCount; ++i) expected.push_back(i);
    expected.push_back(-1);
    EXPECT_EQ(seen.indices, expected);
    EXPECT_EQ(seen.threads, std::vector<DWORD>(expected.size(), seen.thread));
    EXPECT_EQ(seen.types, std::vector<DWORD>(expected.size(), CALLTYPE_TOPLEVEL));
}

// A client object that nests calls with the server's.
class Nester final : public SimpleComObject<IRoundTripCallbacks> {
public:
    HRESULT CallBack(IRoundTripSink*) override { return E_NOTIMPL; }
    HRESULT CallLater(IRoundTripSink*, LONG) override { return E_NOTIMPL; }
    HRESULT MakeBlocking(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Keep(IUnknown*) override { return E_NOTIMPL; }
    HRESULT Kept(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Process(LONG*) override { return E_NOTIMPL; }
    HRESULT Home(BSTR*) override { return E_NOTIMPL; }
    HRESULT Nest(IRoundTripCallbacks* other, LONG depth, LONG* calls) override {
        *calls = 0;
        if (depth <= 0) return S_OK;
        LONG inner = 0;
        const HRESULT hr = other->Nest(this, depth - 1, &inner);
        if (SUCCEEDED(hr)) *calls = inner + 1;
        return hr;
    }
};

// A thread-bound object of this process comes back from the server to
// another thread: that thread gets the thread proxy (its calls run on the
// object's thread), its own thread the object itself.
TEST_F(ProcessCallbacks, AHomeObjectReceivedInAnotherApartmentIsReachedThroughItsThread) {
    ComPtr<IRoundTripCallbacks> root;
    ASSERT_EQ(Root(root), S_OK);
    std::promise<Sink*> kept;
    HANDLE done = CreateEvent(TRUE, FALSE);
    struct Seen {
        DWORD thread = 0;
        bool ownBack = false;  // its own thread got the object itself
        bool ended = false;
        std::vector<LONG> indices;
        std::vector<DWORD> threads;
    };
    auto home = std::async(std::launch::async, [&] {
        Seen seen;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        seen.thread = GetCurrentThreadId();
        auto* sink = new Sink;
        const HRESULT hr = root->Keep(sink);
        ComPtr<IUnknown> back;
        if (SUCCEEDED(hr) && SUCCEEDED(root->Kept(&back))) seen.ownBack = back.Get() == static_cast<IUnknown*>(sink);
        back.Reset();
        kept.set_value(SUCCEEDED(hr) ? sink : nullptr);
        // Serves the other thread's calls until it is done.
        const DWORD bound = static_cast<DWORD>(std::chrono::milliseconds(kBound).count());
        while (true) {
            const DWORD r = MsgWaitForMultipleObjects(1, &done, FALSE, bound, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0) {
                seen.ended = true;
                break;
            }
            if (r != WAIT_OBJECT_0 + 1) break;
            MSG msg;
            while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchObjectCall(msg);
        }
        root->Keep(nullptr);
        seen.indices = sink->indices;
        seen.threads = sink->threads;
        sink->Release();
        CoUninitialize();
        return seen;
    });
    Sink* sink = kept.get_future().get();
    ASSERT_NE(sink, nullptr);
    auto other = std::async(std::launch::async, [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<IUnknown> back;
        HRESULT hr = root->Kept(&back);
        const bool proxy = SUCCEEDED(hr) && back.Get() != static_cast<IUnknown*>(sink);
        ComPtr<IRoundTripSink> typed;
        if (SUCCEEDED(hr)) hr = back->QueryInterface(IID_IRoundTripSink, typed.AsOutVoid());
        if (SUCCEEDED(hr)) hr = typed->Notify(7);
        typed.Reset();
        back.Reset();
        CoUninitialize();
        return std::make_pair(hr, proxy);
    });
    ASSERT_EQ(other.wait_for(kBound), std::future_status::ready);
    const auto [hr, proxy] = other.get();
    SetEvent(done);
    ASSERT_EQ(home.wait_for(kBound), std::future_status::ready);
    const Seen seen = home.get();
    CloseHandle(done);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(proxy) << "the other thread got the thread-bound object itself";
    EXPECT_TRUE(seen.ownBack);
    EXPECT_TRUE(seen.ended);
    EXPECT_EQ(seen.indices, std::vector<LONG>{7});
    EXPECT_EQ(seen.threads, std::vector<DWORD>{seen.thread});
}

TEST_F(ProcessCallbacks, AChainOfNestedCallsDeeperThanThePoolCompletes) {
    // Each process's pool starts without workers; every level of the chain
    // holds one busy worker in one of the two processes.
    constexpr LONG kDepth = 24;
    ComPtr<IRoundTripCallbacks> root;
    ASSERT_EQ(Root(root), S_OK);
    auto* mine = new Nester;
    auto chain = std::async(std::launch::async, [&] {
        LONG calls = 0;
        const HRESULT hr = root->Nest(mine, kDepth, &calls);
        return std::make_pair(hr, calls);
    });
    ASSERT_EQ(chain.wait_for(kBound), std::future_status::ready);
    const auto [hr, calls] = chain.get();
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(calls, kDepth);
    mine->Release();
}

TEST_F(ProcessCallbacks, AnObjectBlockedInACallDoesNotBlockASecondClientsCall) {
    ComPtr<IRoundTrip> root;
    ASSERT_EQ(Root(root), S_OK);
    auto held = std::async(std::launch::async, [&] { return root->Hold(); });
    ASSERT_EQ(server.ReadLine(), "arrived");
    ChildProcess second{ROUND_TRIP_SERVER, {"--ask", name}};
    EXPECT_EQ(second.ReadLine(), "answered");
    EXPECT_EQ(second.Finish(), 0);
    server.WriteLine("release");
    ASSERT_EQ(held.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(held.get(), S_OK);
}

TEST_F(ProcessCallbacks, ABlockingReleaseDoesNotBlockAnotherCall) {
    ComPtr<IRoundTrip> root;
    ASSERT_EQ(Root(root), S_OK);
    ComPtr<IRoundTripCallbacks> callbacks;
    ASSERT_EQ(Root(callbacks), S_OK);
    IUnknown* blocking = nullptr;
    ASSERT_EQ(callbacks->MakeBlocking(&blocking), S_OK);
    auto release = std::async(std::launch::async, [blocking] { return blocking->Release(); });
    ASSERT_EQ(server.ReadLine(), "releasing");
    // The server's release waits; another call of the same client runs.
    LONG units = 0;
    EXPECT_EQ(root->Measure(Bstr(std::u16string_view(u"abc")).Get(), &units), S_OK);
    EXPECT_EQ(units, 3);
    server.WriteLine("release");
    ASSERT_EQ(release.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(release.get(), 0u);
}

}  // namespace
}  // namespace pennaro::bus
