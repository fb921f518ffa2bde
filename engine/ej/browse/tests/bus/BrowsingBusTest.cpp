// The browsing service of the engine server started by activation, used
// from client processes over a private session bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/bus/BrowsingBusClient.h"
#include "engine/common/tests/bus/ServerProcesses.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::browse::testing {
namespace {

using bus::BrowsingClient;
using bus::DescribeResult;

// Records each result as the client reads it through its proxy.
class DescribingCallback : public CComObjectRootEx<CComMultiThreadModel>,
                           public IDispatchImpl<DescribingCallback, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = DescribingCallback;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT LookupResult(IDispatch* item) override {
        std::lock_guard guard(lock_);
        if (item == nullptr) {
            ++ends;
            ended_.notify_all();
        } else {
            if (ends > 0) ++afterEnd;
            results.push_back(DescribeResult(item));
        }
        return S_OK;
    }
    bool WaitForEnd() {
        std::unique_lock guard(lock_);
        return ended_.wait_for(guard, std::chrono::seconds(60), [&] { return ends > 0; });
    }
    std::vector<std::u16string> results;
    int ends = 0, afterEnd = 0;

  private:
    std::mutex lock_;
    std::condition_variable ended_;
};

class BrowsingBus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterBuiltServer(EJ_ENGINE_SERVER);
        const std::string users = GetUserDataFolder(kUserDictionaryFolder);
        EnsureFolder(users);
        AddUserEntries(users + "/user.MQUEJ", {UserNoun(u"lookout", u"lookouts", u"見張り")});
    }
    void TearDown() override { CoUninitialize(); }

    static std::vector<std::u16string> LookUp(const BrowsingClient& client, std::u16string_view text,
                                              std::u16string_view mode) {
        auto callback = MakeTestObject<DescribingCallback>();
        EXPECT_EQ(client.Lookup(text, mode, static_cast<IDictionaryBrowsingLookupResultCallback*>(callback.Get())),
                  S_OK);
        EXPECT_TRUE(callback->WaitForEnd());
        EXPECT_EQ(callback->ends, 1);
        EXPECT_EQ(callback->afterEnd, 0);
        return callback->results;
    }
};

bool Holds(const std::vector<std::u16string>& results, std::u16string_view result) {
    return std::find(results.begin(), results.end(), result) != results.end();
}

TEST_F(BrowsingBus, AClientLooksUpInEveryMode) {
    BrowsingClient client;
    client.Connect();
    ASSERT_EQ(client.failure, S_OK);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());
    const std::u16string verb = u"look|Verb|builtin://Quillon E to J Dictionary.sdej";
    const std::u16string user = u"lookout|Noun|file:///user.MQUEJ";
    const struct {
        const char16_t* mode;
        bool verb, user;
    } rows[] = {{u"StartsWith", true, true}, {u"ExactMatch", true, false}, {u"RoughMatch", true, false},
                {u"EndsWith", true, false}};
    for (const auto& r : rows) {
        const auto results = LookUp(client, u"look", r.mode);
        EXPECT_EQ(Holds(results, verb), r.verb) << std::string(r.mode, r.mode + 4);
        EXPECT_EQ(Holds(results, user), r.user) << std::string(r.mode, r.mode + 4);
    }
    // Every entry, of a set that lists the user dictionary alone (the main
    // dictionary's every translation is for the benchmark).
    BrowsingClient userOnly;
    userOnly.Connect({bus::kUserLocation});
    ASSERT_EQ(userOnly.failure, S_OK);
    EXPECT_EQ(LookUp(userOnly, u"look", u"AllEntries"), std::vector<std::u16string>{user});
}

TEST_F(BrowsingBus, WatchersInTwoProcessesHearOfAResetMadeByAThird) {
    ChildProcess first(BROWSING_BUS_CLIENT, {}), second(BROWSING_BUS_CLIENT, {});
    ASSERT_EQ(first.ReadLine(), "ready");
    ASSERT_EQ(second.ReadLine(), "ready");
    first.WriteLine("watch");
    second.WriteLine("watch");
    EXPECT_EQ(first.ReadLine(), "watching 0");
    EXPECT_EQ(second.ReadLine(), "watching 0");
    BrowsingClient third;
    third.Connect();
    ASSERT_EQ(third.failure, S_OK);
    auto learning = third.Face<IDictionaryBrowsing_Learning>();
    ASSERT_TRUE(learning);
    ASSERT_EQ(learning->ResetAllWeights(Bstr(bus::kUserLocation).Get()), S_OK);
    EXPECT_EQ(first.ReadLine(), "event file:///user.MQUEJ");
    EXPECT_EQ(second.ReadLine(), "event file:///user.MQUEJ");
    // A watcher whose process has gone is passed over (and dropped).
    second.Kill();
    ASSERT_EQ(learning->ResetAllWeights(Bstr(bus::kUserLocation).Get()), S_OK);
    EXPECT_EQ(first.ReadLine(), "event file:///user.MQUEJ");
    EXPECT_EQ(first.Finish(), 0);
}

TEST_F(BrowsingBus, TheServerStaysWhileAManagerIsHeld) {
    BrowsingClient client;
    client.Connect();
    ASSERT_EQ(client.failure, S_OK);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    client.engine.Reset();
    client.preferences.Reset();
    Bstr progID;
    ASSERT_EQ(client.Face<IDictionaryBrowsing_EntryDetailsView>()->get_EditorProgID(&progID), S_OK);
    EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), server);
    client.manager.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(BrowsingBus, AClientKilledInALookupLeavesTheServerServing) {
    // The next client is there first, so the server that served the killed
    // one has to serve it too.
    BrowsingClient next;
    next.Connect();
    ASSERT_EQ(next.failure, S_OK);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ChildProcess staller(BROWSING_BUS_CLIENT, {});
    ASSERT_EQ(staller.ReadLine(), "ready");
    staller.WriteLine("stall look");
    ASSERT_EQ(staller.ReadLine(), "stalled");
    staller.Kill();
    EXPECT_TRUE(Holds(LookUp(next, u"look", u"ExactMatch"), u"look|Verb|builtin://Quillon E to J Dictionary.sdej"));
    EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), server);
}

}  // namespace
}  // namespace pennaro::browse::testing
