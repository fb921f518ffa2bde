// The J-to-E browsing service of the engine server started by activation,
// used from this test process over a private session bus: lookups whose
// results arrive as proxies, a callback that calls the server back from
// inside its call, and the entry's record never offered through a proxy.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/common/tests/bus/ServerProcesses.h"
#include "engine/je/browse/tests/JeBrowsingFixture.h"
#include "platform/com/Activation.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::je::browse::testing {
namespace {

using ::pennaro::browse::testing::MakeTestObject;
using ::pennaro::browse::testing::RecordingCallback;
using ::pennaro::browse::testing::SeenResult;
using ::pennaro::testing::ClassObjectOwner;
using ::pennaro::testing::RegisterBuiltServer;

// Used both to start the server and to ask which process owns the class, so the two always speak
// of the same server.
const CLSID& kEngineClass = ZRJETranslationEngineLib::CLSID_TranslationEngine;

// The client's side of the service: Connect has to succeed before Face or LookUp is used, because
// both go through the manager it obtains.
struct Client {
    ComPtr<ITranslationEngine3> engine;
    ComPtr<IDispatch> preferences;
    ComPtr<IDispatch> manager;

    // Returns void because the ASSERT macros need it. The preferences are filled in before the
    // manager is requested with them.
    void Connect(const std::vector<std::u16string>& dictionaries) {
        // CLSCTX_LOCAL_SERVER asks for a server in a process of its own, without which the results
        // would not come through proxies.
        ASSERT_EQ(CoCreateInstance(kEngineClass, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3,
                                   engine.AsOutVoid()),
                  S_OK);
        ASSERT_EQ(engine->get_Preferences(&preferences), S_OK);
        ComPtr<ITranslationPreferences2> set;
        ASSERT_EQ(preferences->QueryInterface(IID_ITranslationPreferences2, set.AsOutVoid()), S_OK);
        // Runs one step past the end on purpose: two dictionaries fill tags 0 and 1, and tag 2 is
        // set to an empty text, so no earlier value stays behind the last dictionary.
        for (std::size_t i = 0; i <= dictionaries.size(); ++i) {
            const std::u16string value = i < dictionaries.size() ? dictionaries[i] : u"";
            ASSERT_EQ(set->put_Preference(Bstr(DictionaryTag(i)).Get(), Bstr(value).Get()), S_OK);
        }
        ComPtr<IDictionaryBrowsingFinder> finder;
        ASSERT_EQ(engine->QueryInterface(IID_IDictionaryBrowsingFinder, finder.AsOutVoid()), S_OK);
        ASSERT_EQ(finder->GetDictionaryBrowsingInterface(preferences.Get(), &manager), S_OK);
        // Checked apart from the result code, since Face calls through this pointer.
        ASSERT_TRUE(manager);
    }

    // The result code is dropped, so an interface the manager does not offer comes back as a null
    // pointer for the caller to check.
    template <typename I>
    ComPtr<I> Face() const {
        ComPtr<I> face;
        manager->QueryInterface(IidOf<I>(), face.AsOutVoid());
        return face;
    }

    // The lookup, waited for to its one end notice.
    void LookUp(RecordingCallback* callback, std::u16string_view text, std::u16string_view mode,
                std::u16string_view pos = u"AnyPOS") const {
        ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>()->Lookup(
                      Bstr(text).Get(), Bstr(u"SourceText").Get(), Bstr(mode).Get(), Bstr(pos).Get(),
                      static_cast<IDictionaryBrowsingLookupResultCallback*>(callback)),
                  S_OK);
        // Results are read only after this wait. The counts then require exactly one end notice
        // and nothing recorded as arriving after it.
        ASSERT_TRUE(callback->WaitForEnd());
        EXPECT_EQ(callback->ends, 1);
        EXPECT_EQ(callback->afterEnd, 0);
    }
};

// Keeps every result it is given, to be read after the lookup.
class KeepingCallback : public RecordingCallback {
  public:
    // A null item is not kept but still goes to the base class, so its records stay complete.
    HRESULT LookupResult(IDispatch* item) override {
        if (item != nullptr) {
            // The lock is released at the end of this block, before the base class runs, so it is
            // not held during whatever the base class does with the result.
            std::lock_guard guard(keptLock_);
            kept.emplace_back(item);
        }
        return RecordingCallback::LookupResult(item);
    }
    // Read by the test without the lock, which relies on LookUp having waited for the end notice.
    std::vector<ComPtr<IDispatch>> kept;

  private:
    std::mutex keptLock_;
};

// Order matters here: the entries are written first, this process then lets go of the dictionary,
// and the server is registered before a client starts it.
class JeBrowsingBus : public JeBrowsing {
  protected:
    void SetUp() override {
        JeBrowsing::SetUp();
        // Two entries, a noun and a verb. The tests count on both: the noun alone must match a
        // search for nouns, and the dictionary must report 2 entries.
        AddUserEntries({UserRecord(u"学生", u"名詞", u"pupil"), UserRecord(u"学ぶ", u"五段動詞", u"learn")});
        // The server process opens the dictionary on its own.
        DivedezEngineWrapper::Shutdown();
        RegisterBuiltServer(JE_ENGINE_SERVER);
    }
};

TEST_F(JeBrowsingBus, AClientLooksUpAWordAndReadsTheResultsThroughProxies) {
    Client client;
    client.Connect({kUserLocation, SystemLocation()});
    const pid_t server = ClassObjectOwner(kEngineClass);
    ASSERT_GT(server, 0);
    // Proves that the calls really cross a process boundary; otherwise the proxy checks below
    // would show nothing.
    EXPECT_NE(server, getpid());
    // The part of speech was stored as 名詞 and is seen by the client as Noun.
    const SeenResult user{kUserLocation, u"Noun", u"学生", u"pupil"};
    for (const char16_t* mode : {u"ExactMatch", u"RoughMatch"}) {
        // A new callback for each mode, so one lookup's results cannot satisfy the checks of the
        // next.
        auto callback = MakeTestObject<KeepingCallback>();
        client.LookUp(callback.Get(), u"学生", mode);
        const auto& results = callback->results;
        EXPECT_NE(std::find(results.begin(), results.end(), user), results.end());
        EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                                [](const SeenResult& r) { return r.dictionary != kUserLocation; }))
            << "system entries too";
        // The entry's record stays in the server.
        ASSERT_FALSE(callback->kept.empty());
        for (const ComPtr<IDispatch>& item : callback->kept) {
            ComPtr<IUnknown> owner;
            // The refusal has to be E_NOINTERFACE itself, not some other failure of the call, and
            // the pointer has to stay null.
            EXPECT_EQ(item->QueryInterface(IidOf<IDictionaryLookupResultOwner>(), owner.AsOutVoid()), E_NOINTERFACE);
            EXPECT_FALSE(owner);
        }
    }
    // Every entry of the part of speech: the user dictionary's alone.
    auto nouns = MakeTestObject<RecordingCallback>();
    // The text is empty, so the part of speech alone selects. 学ぶ is a verb and drops out, leaving
    // exactly one result.
    client.LookUp(nouns.Get(), u"", u"AllEntries", u"Noun");
    EXPECT_EQ(nouns->results, std::vector<SeenResult>{user});
}

// The client is still inside the server's call when it calls the server again, so a server that
// could not take calls while waiting for the callback would never reach the end notice.
TEST_F(JeBrowsingBus, ACallbackCallsTheServerBackFromInsideItsCall) {
    Client client;
    client.Connect({kUserLocation, SystemLocation()});
    auto info = client.Face<IDictionaryBrowsing_DictionaryInfo>();
    ASSERT_TRUE(info);
    for (const char16_t* mode : {u"AllEntries", u"ExactMatch"}) {
        auto callback = MakeTestObject<RecordingCallback>();
        std::vector<UINT> counts;
        std::vector<HRESULT> answers;
        // Answers are only collected here and checked after the lookup. The lists are captured by
        // reference, and LookUp waits for the end before they are read.
        callback->onResult = [&] {
            UINT entries = 0;
            answers.push_back(info->get_NumberOfEntries(Bstr(kUserLocation).Get(), &entries));
            counts.push_back(entries);
        };
        client.LookUp(callback.Get(), u"学生", mode);
        // Without a single result the loop below would pass unnoticed, and front() needs at least
        // one element.
        ASSERT_FALSE(answers.empty());
        for (HRESULT hr : answers) EXPECT_EQ(hr, S_OK);
        // The count is that of the whole user dictionary, the two entries from SetUp, and does not
        // depend on the word looked up.
        EXPECT_EQ(counts.front(), 2u);
    }
}

}  // namespace
}  // namespace pennaro::je::browse::testing
