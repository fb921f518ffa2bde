// Object references between processes: identity kept both ways, and the
// references a client held released when it goes, however it goes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/Stream.h"

#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::bus {
namespace {

using pennaro::testing::ChildProcess;

// A client object that counts its references.
class Counted final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    std::atomic<ULONG> references{1};
};

class ProcessReferences : public ::testing::Test {
protected:
    void SetUp() override {
        name = server.ReadLine();
        ASSERT_FALSE(name.empty()) << "the server did not start";
        ASSERT_EQ(ConnectToObject(name, "/roundtrip", IID_IRoundTrip, object.AsOutVoid()), S_OK);
    }
    ChildProcess server{ROUND_TRIP_SERVER, {}};
    std::string name;
    ComPtr<IRoundTrip> object;
};

TEST_F(ProcessReferences, AClientObjectHandedBackIsTheSamePointer) {
    Counted mine;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ComPtr<IUnknown> back;
        ASSERT_EQ(object->Reflect(&mine, &back), S_OK);
        EXPECT_EQ(back.Get(), static_cast<IUnknown*>(&mine));
        back.Reset();
        // The server released its proxy before answering: only the test's
        // own reference is left, and the export was withdrawn.
        EXPECT_EQ(mine.references.load(), 1u);
    }
}

TEST_F(ProcessReferences, TwoRoutesToOneServerObjectGiveOneIdentity) {
    ComPtr<IUnknown> direct;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, direct.AsOutVoid()), S_OK);
    // The server's own object goes home and comes back.
    ComPtr<IUnknown> reflected;
    ASSERT_EQ(object->Reflect(direct.Get(), &reflected), S_OK);
    EXPECT_EQ(reflected.Get(), direct.Get());
    ComPtr<IUnknown> second, secondAgain;
    ASSERT_EQ(object->MakeSecond(&second), S_OK);
    ASSERT_EQ(object->Reflect(second.Get(), &secondAgain), S_OK);
    EXPECT_EQ(secondAgain.Get(), second.Get());
    EXPECT_NE(second.Get(), direct.Get());
    // Every reference counted along the way is released with the proxy:
    // the server's object goes.
    ComPtr<IUnknown> made;
    ASSERT_EQ(object->MakeLocked(&made), S_OK);
    for (int round = 0; round < 2; ++round) {
        ComPtr<IUnknown> madeBack;
        ASSERT_EQ(object->Reflect(made.Get(), &madeBack), S_OK);
        EXPECT_EQ(madeBack.Get(), made.Get());
    }
    made.Reset();
    EXPECT_EQ(server.ReadLine(), "unlocked");
}

// A proxy to the server's object goes from a thread-bound thread to another
// thread through a marshal stream, as a job hands its caller's interfaces
// to its worker. The writing thread then waits without serving anything.
TEST_F(ProcessReferences, AProcessProxyInAMarshalStreamKeepsItsIdentityAndItsReleaseReachesTheServer) {
    struct Seen {
        HRESULT marshalled = E_UNEXPECTED;
        HRESULT read = E_UNEXPECTED;
        bool sameIdentity = false;
        HRESULT called = E_UNEXPECTED;
        HRESULT unreadMarshalled = E_UNEXPECTED;
        LONG livingBefore = 0;  // locked objects in the server
        LONG livingAfter = 0;
    };
    auto bound = std::async(std::launch::async, [this] {
        Seen seen;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            ComPtr<IUnknown> made;
            ComPtr<IRoundTripCaller> caller;
            if (SUCCEEDED(object->MakeLocked(&made)) &&
                SUCCEEDED(made->QueryInterface(IID_IRoundTripCaller, caller.AsOutVoid()))) {
                IStream* stream = nullptr;
                seen.marshalled = CoMarshalInterThreadInterfaceInStream(IID_IRoundTripCaller, caller.Get(), &stream);
                auto reader = std::async(std::launch::async, [&] {
                    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                    ComPtr<IRoundTripCaller> there;
                    seen.read = CoGetInterfaceAndReleaseStream(stream, IID_IRoundTripCaller, there.AsOutVoid());
                    if (SUCCEEDED(seen.read)) {
                        ComPtr<IUnknown> identity;
                        there->QueryInterface(IID_IUnknown, identity.AsOutVoid());
                        seen.sameIdentity = identity.Get() == made.Get();
                        Bstr name;
                        seen.called = there->Caller(&name);
                    }
                    there.Reset();
                    CoUninitialize();
                });
                reader.wait();  // a plain wait: this thread serves nothing meanwhile
                // Written again and dropped unread, after this thread's own
                // references went: the stream holds the last one. A second
                // locked object tells how many live in the server.
                IStream* unread = nullptr;
                seen.unreadMarshalled = CoMarshalInterThreadInterfaceInStream(IID_IRoundTripCaller, caller.Get(), &unread);
                caller.Reset();
                made.Reset();
                ComPtr<IUnknown> other;
                ComPtr<IRoundTripArrays> probe;
                if (SUCCEEDED(object->MakeLocked(&other)) &&
                    SUCCEEDED(other->QueryInterface(IID_IRoundTripArrays, probe.AsOutVoid()))) {
                    probe->Sum(nullptr, &seen.livingBefore);
                }
                auto dropper = std::async(std::launch::async, [unread] {
                    if (unread) unread->Release();
                });
                dropper.wait();
                if (probe) probe->Sum(nullptr, &seen.livingAfter);
            }
        }
        CoUninitialize();
        return seen;
    });
    ASSERT_EQ(bound.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    const Seen seen = bound.get();
    EXPECT_EQ(seen.marshalled, S_OK);
    EXPECT_EQ(seen.read, S_OK);
    EXPECT_TRUE(seen.sameIdentity);
    EXPECT_EQ(seen.called, S_OK);
    EXPECT_EQ(seen.unreadMarshalled, S_OK);
    EXPECT_EQ(seen.livingBefore, 2);
    EXPECT_EQ(seen.livingAfter, 1);
    EXPECT_EQ(server.ReadLine(), "unlocked");
}

std::string TextOf(const Bstr& text) {
    const std::u16string_view units(text.Get(), SysStringLen(text.Get()));
    return std::string(units.begin(), units.end());
}

// A's object reaches this process through B as a call result: the proxy
// talks to A directly, whatever becomes of B, and A counts this process's
// reference under this process's own name.
TEST(ProcessForwarding, AReferenceHandedOnConnectsToItsOwner) {
    const struct {
        const char* name;
        bool killed;
    } cases[] = {{"the relay exits", false}, {"the relay is killed", true}};
    BusConnection* self = BusConnection::ForProcess();
    ASSERT_NE(self, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess owner{ROUND_TRIP_SERVER, {}};
        const std::string ownerName = owner.ReadLine();
        ASSERT_FALSE(ownerName.empty()) << "the owner did not start";
        ChildProcess relay{ROUND_TRIP_SERVER, {"--relay", ownerName}};
        const std::string relayName = relay.ReadLine();
        ASSERT_FALSE(relayName.empty()) << "the relay did not start";
        ComPtr<IRoundTripCaller> forwarded;
        {
            ComPtr<IRoundTrip> relayRoot;
            ASSERT_EQ(ConnectToObject(relayName, "/roundtrip", IID_IRoundTrip, relayRoot.AsOutVoid()), S_OK);
            ComPtr<IUnknown> made;
            ASSERT_EQ(relayRoot->MakeSecond(&made), S_OK);
            ASSERT_EQ(made->QueryInterface(IID_IRoundTripCaller, forwarded.AsOutVoid()), S_OK);
        }
        Bstr caller;
        ASSERT_EQ(forwarded->Caller(&caller), S_OK);
        EXPECT_EQ(TextOf(caller), self->UniqueName());
        if (c.killed) {
            relay.Kill();
        } else {
            EXPECT_EQ(relay.Finish(), 0);
        }
        Bstr after;
        ASSERT_EQ(forwarded->Caller(&after), S_OK);
        EXPECT_EQ(TextOf(after), self->UniqueName());
        // The owner's object lives as long as this process holds it.
        forwarded.Reset();
        EXPECT_EQ(owner.ReadLine(), "unlocked");
    }
}

// A client holding a server object goes; the server's last lock falls and
// it exits by itself.
TEST(ProcessLifetime, AClientThatGoesReleasesWhatItHeld) {
    const struct {
        const char* name;
        bool killed;
    } cases[] = {{"exits normally", false}, {"killed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess server{ROUND_TRIP_SERVER, {"--locked"}};
        const std::string name = server.ReadLine();
        ASSERT_FALSE(name.empty()) << "the server did not start";
        ChildProcess client{ROUND_TRIP_SERVER, {"--hold", name}};
        ASSERT_EQ(client.ReadLine(), "holding");
        if (c.killed) {
            client.Kill();
        } else {
            EXPECT_EQ(client.Finish(), 0);
        }
        EXPECT_EQ(server.ReadLine(), "unlocked");
        EXPECT_EQ(server.Finish(), 0);
    }
}

}  // namespace
}  // namespace pennaro::bus
