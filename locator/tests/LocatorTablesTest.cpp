// The locator over engine keys written in the test's own configuration.
#include "locator/TranslationEngineLocator.h"

#include <gtest/gtest.h>

#include <thread>

#include "locator/DispatchCalls.h"
#include "locator/ObjectCreation.h"
#include "locator/tests/LocatorTestObjects.h"
#include "platform/com/Guid.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::locator {
namespace {

using testing::EngineKey;
using testing::EngineKeyFixture;
using testing::WriteEngineKey;
using Strings = std::vector<std::u16string>;

// A full name ends in its version; kJtoEName below is the same name without it, the
// version-independent form.
constexpr char kJtoE65[] = "Pennaro V6 J to E Translation Engine 6.5";
constexpr char16_t kJtoEName[] = u"Pennaro V6 J to E Translation Engine";
constexpr DWORD kBound = 30000;  // a wait that fails the test, never a pause

// Unpacks an array of string variants in its own order. A list of another type records a failure
// and comes back empty, so the test goes on to its comparison instead of reading a wrong union
// member.
Strings StringsOf(const VARIANT& list) {
    EXPECT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    Strings out;
    if (list.vt != (VT_ARRAY | VT_VARIANT)) return out;
    // With high at -1 the loop runs zero times, both for an array without elements, whose upper
    // bound is -1, and when the bounds can't be read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    EXPECT_EQ(low, 0);
    for (LONG i = low; i <= high; ++i) {
        // SafeArrayGetElement hands out a copy of the element, so a fresh Variant in each round
        // owns that copy and frees its string at the end of the round.
        Variant element;
        SafeArrayGetElement(list.parray, &i, &element);
        EXPECT_EQ(element.vt, VT_BSTR);
        out.emplace_back(BstrView(element.bstrVal));
    }
    return out;
}

// The counterpart of StringsOf for lists of specifications. The returned pointers hold references
// of their own, so they stay usable after the list has been cleared.
std::vector<ComPtr<IDispatch>> ObjectsOf(const VARIANT& list) {
    EXPECT_EQ(list.vt, VT_ARRAY | VT_DISPATCH);
    std::vector<ComPtr<IDispatch>> out;
    if (list.vt != (VT_ARRAY | VT_DISPATCH)) return out;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        IDispatch* element = nullptr;
        SafeArrayGetElement(list.parray, &i, &element);
        ComPtr<IDispatch> held;
        // SafeArrayGetElement has already added a reference for the caller; Attach takes that one
        // over, so none is leaked.
        held.Attach(element);
        out.push_back(held);
    }
    return out;
}

// Reads the name through IDispatch by its dispatch id, as a late-bound client would. This is why
// SetUp registers the type library first.
std::u16string FullNameOf(IDispatch* spec) {
    Bstr name;
    EXPECT_EQ(GetTextProperty(spec, kFullNameId, name), S_OK);
    return std::u16string(name.View());
}

// Keeps the order of the list, so comparisons made with it check the locator's sorting as well as
// its contents.
Strings FullNamesOf(const VARIANT& list) {
    Strings names;
    for (const auto& spec : ObjectsOf(list)) names.push_back(FullNameOf(spec.Get()));
    return names;
}

class LocatorTables : public ::testing::Test {
  protected:
    // COM comes up first because the type library is registered through it. The multithreaded
    // apartment also lets a second thread of a test call the same locator through a plain pointer.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        testing::RegisterLocatorTypeLibrary();
    }
    // The locator must be released while COM is still initialized, so the order of these two calls
    // matters.
    void TearDown() override {
        locator_.Reset();
        CoUninitialize();
    }

    // Makes the locator at the first call and gives the same one for the rest of the test, so
    // later queries meet its cached views. There is no lock here: a test that uses a second thread
    // must call this once before starting it.
    TranslationEngineLocator& Locator() {
        if (!locator_) {
            CComObject<TranslationEngineLocator>* made = nullptr;
            EXPECT_EQ(CComObject<TranslationEngineLocator>::CreateInstance(&made), S_OK);
            // CreateInstance returns an object with a reference count of zero. AddRef makes the
            // one reference that Attach then takes over without adding another.
            made->AddRef();
            locator_.Attach(made);
        }
        return *locator_.Get();
    }

    // These helpers ask for one view each and check that the query succeeds even when the view is
    // empty. A wild value of 1 also takes in composites and what wild-card engines list; 0 leaves
    // only what the keys themselves register.
    Strings Pairs(LONG wild = 1) {
        Variant list;
        EXPECT_EQ(Locator().get_AllLanguagePairs(wild, &list), S_OK);
        return StringsOf(list);
    }
    Strings Sources(LONG wild = 1) {
        Variant list;
        EXPECT_EQ(Locator().get_AllSourceLanguages(wild, &list), S_OK);
        return StringsOf(list);
    }
    Strings Targets(LONG wild = 1) {
        Variant list;
        EXPECT_EQ(Locator().get_AllTargetLanguages(wild, &list), S_OK);
        return StringsOf(list);
    }
    Strings Names(LONG wild = 1) {
        Variant list;
        EXPECT_EQ(Locator().get_AllVersionIndependentFullNames(wild, &list), S_OK);
        return StringsOf(list);
    }
    // Returns the full names of the specifications instead of the objects; tests that compare
    // object identity call the property themselves.
    Strings Engines(LONG wild = 1) {
        Variant list;
        EXPECT_EQ(Locator().get_AllTranslationEngines(wild, &list), S_OK);
        return FullNamesOf(list);
    }

    ComPtr<CComObject<TranslationEngineLocator>> locator_;
};

TEST_F(LocatorTables, OnlyADwordWildCardMakesAWildCardEngine) {
    struct Case {
        const char* name;
        std::optional<DWORD> dword;
        const char* stringFlag;
        bool wildCard;
    };
    // Only Engine B has a nonzero REG_DWORD. Engine A carries the text 1 under the same value
    // name, C a DWORD of 0 and D no value, and all three must read as ordinary engines.
    const Case cases[] = {
        {"Engine A 1.0", std::nullopt, "1", false},
        {"Engine B 1.0", 1u, nullptr, true},
        {"Engine C 1.0", 0u, nullptr, false},
        {"Engine D 1.0", std::nullopt, nullptr, false},
    };
    for (const auto& c : cases) {
        EngineKeyFixture key = EngineKey(c.name, "Japanese", "English");
        key.wildCardDword = c.dword;
        if (c.stringFlag) key.strings.emplace_back("WildCard", c.stringFlag);
        WriteEngineKey(key);
        HKEY open{};
        const std::string path = std::string(kEnginesKeyPath) + "\\" + c.name;
        // Opens the key again to call the reader directly, so the flag is checked on its own
        // before the locator's views are built from it.
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &open),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadEngineRegistryEntry(c.name, open).wildCard, c.wildCard) << c.name;
        RegCloseKey(open);
    }
    // The wild-card key adds no pair and no specification of its own.
    EXPECT_EQ(Pairs(0),
              (Strings{u"Japanese to English", u"Japanese to English", u"Japanese to English"}));
    // B is missing from the list while A, C and D remain. Their three identical pairs above show
    // that pairs are listed once per engine, without removing duplicates.
    EXPECT_EQ(Engines(0), (Strings{u"Engine A 1.0", u"Engine C 1.0", u"Engine D 1.0"}));
}

TEST_F(LocatorTables, AKeyWithoutAnEngineProgIdIsLeftOut) {
    // Built without the EngineKey helper, which would add a TranslationEngine value; this key has
    // a source language and nothing else.
    WriteEngineKey({"Broken 1.0", {{"SourceLanguage", "French"}}, std::nullopt});
    WriteEngineKey(EngineKey(kJtoE65, "Japanese", "English"));
    HKEY open{};
    const std::string path = std::string(kEnginesKeyPath) + "\\Broken 1.0";
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &open), ERROR_SUCCESS);
    // Read directly, the incomplete key throws. The queries below must absorb that: they skip the
    // key, still succeed and still list the complete engine beside it.
    EXPECT_THROW(ReadEngineRegistryEntry("Broken 1.0", open), RegistryEntryNotFound);
    RegCloseKey(open);
    EXPECT_EQ(Pairs(), (Strings{u"Japanese to English"}));
    EXPECT_EQ(Engines(), (Strings{u"Pennaro V6 J to E Translation Engine 6.5"}));
}

// EngineKey writes no value for an empty language, so both values are missing from this key and
// each side falls back to English by itself.
TEST_F(LocatorTables, AKeyWithoutLanguagesIsEnglishToEnglish) {
    WriteEngineKey(EngineKey("Plain 1.0", "", ""));
    EXPECT_EQ(Pairs(), (Strings{u"English to English"}));
    EXPECT_EQ(Sources(), (Strings{u"English"}));
    EXPECT_EQ(Targets(), (Strings{u"English"}));
}

// No key is written here, so the engines key doesn't exist. The queries still answer S_OK with
// empty arrays, and the locator has nothing to watch.
TEST_F(LocatorTables, NoEnginesKeyGivesEmptyViews) {
    EXPECT_TRUE(Pairs().empty());
    EXPECT_TRUE(Engines().empty());
    EXPECT_FALSE(Locator().HasWatcher());
}

// Each pair starts where the other ends, so chaining them could lead from Japanese back to
// Japanese. No such composite may appear. The E to J engine comes first although it was written
// second, because the views follow the order of the names.
TEST_F(LocatorTables, TwoDirectionsGiveExactlyTheirTwoPairs) {
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 6.5", "Japanese", "English"));
    WriteEngineKey(EngineKey("Pennaro V6 E to J Translation Engine 6.5", "English", "Japanese"));
    EXPECT_EQ(Pairs(), (Strings{u"English to Japanese", u"Japanese to English"}));
    EXPECT_EQ(Names(), (Strings{u"Pennaro V6 E to J Translation Engine",
                                u"Pennaro V6 J to E Translation Engine"}));
}

// French to German and German to Japanese share German, so the locator offers French to Japanese
// as a composite. In the pairs it follows the direct ones; among the names it is sorted in, and
// Composite comes before F to G.
TEST_F(LocatorTables, ChainedPairsOfferACompositePairAfterTheDirectOnes) {
    WriteEngineKey(EngineKey("Pennaro V6 F to G Translation Engine 1.0", "French", "German"));
    WriteEngineKey(EngineKey("Pennaro V6 G to J Translation Engine 1.0", "German", "Japanese"));
    EXPECT_EQ(Pairs(),
              (Strings{u"French to German", u"German to Japanese", u"French to Japanese"}));
    EXPECT_EQ(Names(), (Strings{u"Pennaro V6 Composite Translation Engine[French/Japanese]",
                                u"Pennaro V6 F to G Translation Engine",
                                u"Pennaro V6 G to J Translation Engine"}));
    // The composite starts in French, which is already listed, so it adds no further source
    // language.
    EXPECT_EQ(Sources(), (Strings{u"French", u"German"}));
    // With the flag at 0 the composite disappears from both the pairs and the names.
    EXPECT_EQ(Pairs(0), (Strings{u"French to German", u"German to Japanese"}));
    EXPECT_EQ(Names(0), (Strings{u"Pennaro V6 F to G Translation Engine",
                                 u"Pennaro V6 G to J Translation Engine"}));

    // A lookup by pair obeys the same flag. With 1 it finds the composite; with 0 the pair has no
    // engine, which is a success with an empty list and not an error.
    Variant composite;
    Bstr pair(u"French to Japanese");
    EXPECT_EQ(Locator().GetAllVersionIndependentFullNamesForLanguagePair(pair.Get(), 1, &composite),
              S_OK);
    EXPECT_EQ(StringsOf(composite),
              (Strings{u"Pennaro V6 Composite Translation Engine[French/Japanese]"}));
    Variant without;
    EXPECT_EQ(Locator().GetAllVersionIndependentFullNamesForLanguagePair(pair.Get(), 0, &without),
              S_OK);
    EXPECT_TRUE(StringsOf(without).empty());
}

// Shows which views drop duplicates. Two versions give the same pair twice, but the source
// language, the target language and the version-independent name appear once each. The full names
// stay apart because they contain the version.
TEST_F(LocatorTables, TwoVersionsOfOneEngine) {
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 6.5", "Japanese", "English"));
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 6.0", "Japanese", "English"));
    EXPECT_EQ(Pairs(), (Strings{u"Japanese to English", u"Japanese to English"}));
    EXPECT_EQ(Sources(), (Strings{u"Japanese"}));
    EXPECT_EQ(Targets(), (Strings{u"English"}));
    EXPECT_EQ(Names(), (Strings{kJtoEName}));
    EXPECT_EQ(Engines(), (Strings{u"Pennaro V6 J to E Translation Engine 6.0",
                                  u"Pennaro V6 J to E Translation Engine 6.5"}));
}

// Compared as text, 9.0 would come after 10.0 and win; compared as numbers, 10 is the greater
// major version and must be returned.
TEST_F(LocatorTables, LatestComparesVersionsAsNumbersBeforeAndAfterTheList) {
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 9.0", "Japanese", "English"));
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 10.0", "Japanese", "English"));
    const Bstr name(kJtoEName);
    // Round 0 asks before any list of engines exists. The Engines call at its end builds the list,
    // so round 1 has to reach the same answer from the cache.
    for (int round = 0; round < 2; ++round) {
        ComPtr<IDispatch> latest;
        ASSERT_EQ(Locator().GetLatestForVersionIndependentFullName(name.Get(), &latest), S_OK);
        EXPECT_EQ(FullNameOf(latest.Get()), u"Pennaro V6 J to E Translation Engine 10.0")
            << "round " << round;
        // The second round asks with the cached list built.
        EXPECT_EQ(Engines().size(), 2u);
    }
    ComPtr<IDispatch> none;
    const Bstr unknown(u"Pennaro V6 X to Y Translation Engine");
    // A name that no key has and a null name are refused alike, unlike a lookup by pair, where
    // finding nothing is a success.
    EXPECT_EQ(Locator().GetLatestForVersionIndependentFullName(unknown.Get(), &none), E_INVALIDARG);
    EXPECT_EQ(Locator().GetLatestForVersionIndependentFullName(nullptr, &none), E_INVALIDARG);
}

TEST_F(LocatorTables, NameLookups) {
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 6.0", "Japanese", "English"));
    WriteEngineKey(EngineKey("Pennaro V6 J to E Translation Engine 6.5", "Japanese", "English"));
    struct Case {
        std::u16string asked;
        HRESULT expected;
        std::u16string found;
    };
    // The last three rows must fail. No key begins with the E to J name; an empty name is refused
    // although it is a prefix of every name; and a bare language pair in brackets is no engine's
    // name.
    const Case cases[] = {
        // A shortened name finds the first key that begins with it.
        {kJtoEName, S_OK, u"Pennaro V6 J to E Translation Engine 6.0"},
        {u"Pennaro V6 J", S_OK, u"Pennaro V6 J to E Translation Engine 6.0"},
        {u"Pennaro V6 J to E Translation Engine 6.5", S_OK,
         u"Pennaro V6 J to E Translation Engine 6.5"},
        {u"Pennaro V6 E to J Translation Engine", E_INVALIDARG, u""},
        {u"", E_INVALIDARG, u""},
        {u"[Japanese/English]", E_INVALIDARG, u""},
    };
    for (const auto& c : cases) {
        ComPtr<IDispatch> spec;
        const Bstr asked(c.asked);
        EXPECT_EQ(Locator().GetTranslationEngineByName(asked.Get(), &spec), c.expected);
        // The found name is compared only for rows that succeed; a refused name leaves no
        // specification to read.
        if (c.expected == S_OK) {
            EXPECT_EQ(FullNameOf(spec.Get()), c.found);
        }
    }
    ComPtr<IDispatch> spec;
    EXPECT_EQ(Locator().GetTranslationEngineByName(nullptr, &spec), E_INVALIDARG);

    // One specification at most, however many versions there are.
    Variant byName;
    const Bstr name(kJtoEName);
    // Versions 6.0 and 6.5 both match, yet only the first in name order, 6.0, is returned. The
    // lookup by pair below gives the same single engine.
    EXPECT_EQ(Locator().GetAllTranslationEnginesForVersionIndependentFullName(name.Get(), &byName),
              S_OK);
    EXPECT_EQ(FullNamesOf(byName), (Strings{u"Pennaro V6 J to E Translation Engine 6.0"}));
    Variant byPair;
    const Bstr offered(u"Japanese to English");
    EXPECT_EQ(Locator().GetAllTranslationEnginesForLanguagePair(offered.Get(), 1, &byPair), S_OK);
    EXPECT_EQ(FullNamesOf(byPair), (Strings{u"Pennaro V6 J to E Translation Engine 6.0"}));
    Variant unoffered;
    const Bstr notOffered(u"English to Japanese");
    // A pair that nobody offers gives S_OK and an empty array, whereas the null pair after it is
    // an invalid argument.
    EXPECT_EQ(Locator().GetAllTranslationEnginesForLanguagePair(notOffered.Get(), 1, &unoffered),
              S_OK);
    EXPECT_TRUE(ObjectsOf(unoffered).empty());
    EXPECT_EQ(Locator().GetAllTranslationEnginesForLanguagePair(nullptr, 1, &unoffered),
              E_INVALIDARG);
}

TEST_F(LocatorTables, AChangeWrittenByAnotherProcessMakesTheNextQueryRebuild) {
    // Written before the first query, so that the engines key exists when the locator sets up its
    // watcher.
    WriteEngineKey(EngineKey(kJtoE65, "Japanese", "English"));
    ASSERT_EQ(Pairs(), (Strings{u"Japanese to English"}));
    ASSERT_TRUE(Locator().HasWatcher());
    Variant before;
    ASSERT_EQ(Locator().get_AllTranslationEngines(0, &before), S_OK);
    Variant again;
    ASSERT_EQ(Locator().get_AllTranslationEngines(0, &again), S_OK);
    // Between changes the cached specifications are handed out again.
    EXPECT_EQ(ObjectsOf(before)[0].Get(), ObjectsOf(again)[0].Get());

    // A value the locator does not read still makes the views stale.
    {
        // Finish returns the writer's exit code, and 0 means the value was stored and its key
        // closed. From then on the change is in the registry, though the locator may not have
        // noticed it yet.
        pennaro::testing::ChildProcess writer(LOCATOR_REGISTRY_WRITER,
                                              {kJtoE65, "USEFEditor", "Some.Editor"});
        EXPECT_EQ(writer.Finish(), 0);
    }
    // Waits until the watcher has seen the change. A query made earlier could still be answered
    // from the cache, and the comparison below would depend on timing.
    ASSERT_EQ(WaitForSingleObject(Locator().ChangesSeenEvent(), kBound), WAIT_OBJECT_0);
    Variant rebuilt;
    ASSERT_EQ(Locator().get_AllTranslationEngines(0, &rebuilt), S_OK);
    // The list in before still holds references to the old specifications, so a rebuilt one can't
    // reuse their address. Different pointers therefore prove that new objects were made.
    EXPECT_NE(ObjectsOf(before)[0].Get(), ObjectsOf(rebuilt)[0].Get());

    // A new engine registered by another process is seen at the next query.
    {
        pennaro::testing::ChildProcess writer(
            LOCATOR_REGISTRY_WRITER,
            {"Pennaro V6 E to J Translation Engine 6.5", "TranslationEngine", "Test.Engine.1"});
        EXPECT_EQ(writer.Finish(), 0);
    }
    Strings pairs;
    // The writer makes two changes, first creating the key and then setting its ProgID. A query
    // between them finds a key without TranslationEngine and leaves it out, so one notification
    // may not be enough; the loop queries again after each wait until the second pair appears.
    while (pairs.size() != 2) {
        ASSERT_EQ(WaitForSingleObject(Locator().ChangesSeenEvent(), kBound), WAIT_OBJECT_0);
        pairs = Pairs();
    }
    // The writer stored no languages, so the new engine reads English to English. It comes first
    // because its name, E to J, sorts before J to E.
    EXPECT_EQ(pairs, (Strings{u"English to English", u"Japanese to English"}));
}

// Wild-card engines, made through test classes registered in this process.
constexpr CLSID kListingClass = MakeGuid("{3C1E0F5A-7B2D-4E8F-9A61-0D4C2B7E5F10}");
constexpr CLSID kHangingClass = MakeGuid("{3C1E0F5A-7B2D-4E8F-9A61-0D4C2B7E5F11}");

TEST_F(LocatorTables, AWildCardEngineMergesItsSpecificationsByFullName) {
    WriteEngineKey(EngineKey(kJtoE65, "Japanese", "English"));
    EngineKeyFixture wild = EngineKey("Wild 1.0", "", "", "Test.Listing.1");
    wild.wildCardDword = 1;
    WriteEngineKey(wild);
    std::vector<ComPtr<IDispatch>> listed;
    // The wild-card engine will list two specifications. The first repeats the full name of the
    // registered key but has the languages A and B, so its source language later tells which of
    // the two was kept.
    for (const char* name : {kJtoE65, "Pennaro V6 A to B Translation Engine 1.0"}) {
        ComPtr<TranslationEngineSpecification> spec;
        ASSERT_EQ(CreateEngineSpecification(testing::Entry(name, "A", "B", "P.1"), spec), S_OK);
        listed.emplace_back(static_cast<ITranslationEngineSpecification*>(spec.Get()));
    }
    // The lambda refers to listed, and each engine it makes copies that list. Since listing is
    // declared later it is destroyed first, so the class is revoked before the list goes.
    testing::RegisteredTestClass listing(u"Test.Listing.1", kListingClass,
                                         [&] { return new testing::ListingEngine(listed); });
    ASSERT_EQ(listing.Registered(), S_OK);
    EXPECT_EQ(Engines(), (Strings{u"Pennaro V6 A to B Translation Engine 1.0",
                                  u"Pennaro V6 J to E Translation Engine 6.5"}));
    Variant all;
    ASSERT_EQ(Locator().get_AllTranslationEngines(1, &all), S_OK);
    // The registered key's own specification stays; the listed one of the
    // same full name is left out.
    Bstr source;
    // Index 1 is the J to E engine, because A to B sorts before it. Property 0x6b is the source
    // language: Japanese comes from the registry key, while A would mean the listed duplicate had
    // replaced it.
    ASSERT_EQ(GetTextProperty(ObjectsOf(all)[1].Get(), 0x6b, source), S_OK);
    EXPECT_EQ(source.View(), u"Japanese");
    // With the flag at 0 only the registered engine is left, and A to B is gone.
    EXPECT_EQ(Engines(0), (Strings{u"Pennaro V6 J to E Translation Engine 6.5"}));
}

TEST_F(LocatorTables, AWildCardEngineThatNeverAnswersIsPassedOverAtTheTimeOut) {
    WriteEngineKey(EngineKey(kJtoE65, "Japanese", "English"));
    EngineKeyFixture wild = EngineKey("Hanging 1.0", "", "", "Test.Hanging.1");
    wild.wildCardDword = 1;
    WriteEngineKey(wild);
    // Time stands still at 1000 until the test advances it, so the time-out is reached at a chosen
    // moment and not after a real delay.
    ManualTickClock clock(1000);
    ScopedTickClock useClock(clock);
    testing::StalledCreation stalled;
    // Declared after stalled, so the class is revoked before the events its maker uses are closed.
    testing::RegisteredTestClass hanging(u"Test.Hanging.1", kHangingClass, stalled.Maker());
    ASSERT_EQ(hanging.Registered(), S_OK);

    // Creates the locator on this thread, so that the caller thread only reads locator_ and never
    // fills it.
    Locator();
    HRESULT answered = E_FAIL;
    Variant list;
    // The query blocks until the clock moves, and this thread has to move it, so the query needs a
    // thread of its own, with its own COM initialization.
    std::thread caller([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        answered = Locator().get_AllTranslationEngines(1, &list);
        CoUninitialize();
    });
    // The clock may move only once creation has begun. Advancing it earlier could use up the time
    // before the locator starts counting, and the query would then wait for good.
    ASSERT_EQ(WaitForSingleObject(stalled.Entered(), kBound), WAIT_OBJECT_0);
    clock.Advance(kCreationTimeOutMs);
    // The caller thread writes answered and list, so they may be read only after the join.
    caller.join();
    EXPECT_EQ(answered, S_OK);
    EXPECT_EQ(FullNamesOf(list), (Strings{u"Pennaro V6 J to E Translation Engine 6.5"}));
    // The engine made after the caller gave up is let go by the worker.
    stalled.LetGo();
    // The stalled maker still uses the events in stalled. Waiting for Released keeps them open
    // until the late engine has been destroyed.
    EXPECT_EQ(WaitForSingleObject(stalled.Released(), kBound), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace pennaro::locator
