// The J-to-E browsing manager in process: its faces, information and
// watchers, and lookups over the built library and over scripted records.
#include <gtest/gtest.h>

#include <future>

#include "engine/common/StringListFromVariant.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/DictionaryLookup.h"
#include "engine/je/browse/tests/JeBrowsingFixture.h"
#include "engine/je/service/TranslationEngine.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro::je::browse::testing {
namespace {

using ::pennaro::browse::testing::MakeTestObject;
using ::pennaro::browse::testing::RecordingCallback;
using ::pennaro::browse::testing::RecordingWatcher;
using ::pennaro::browse::testing::SeenResult;
using Names = std::vector<std::u16string>;

// A failed creation is recorded but does not stop the test, so the caller may be left with an
// empty pointer.
ComPtr<IDispatch> MakeManager(IDispatch* preferences) {
    ComPtr<IDispatch> manager;
    EXPECT_EQ(DictionaryBrowsingManager::Create(preferences, &manager), S_OK);
    return manager;
}

// Asks an object for one of its interfaces. The HRESULT is dropped, so an interface the object
// lacks shows up only as an empty pointer, which the caller has to test.
template <typename I>
ComPtr<I> Face(IDispatch* object) {
    ComPtr<I> face;
    object->QueryInterface(IidOf<I>(), face.AsOutVoid());
    return face;
}

// Going through the callback interface settles which IDispatch pointer of the object is handed
// over.
IDispatch* AsCallback(RecordingCallback* callback) {
    return static_cast<IDictionaryBrowsingLookupResultCallback*>(callback);
}

// A lookup through the manager, waited for to its end notice.
ComPtr<CComObject<RecordingCallback>> LookUp(IDispatch* manager, std::u16string_view text, std::u16string_view mode,
                                             std::u16string_view pos = u"AnyPOS",
                                             std::u16string_view on = u"SourceText") {
    // The caller gets the callback back and reads the recorded results from it, so it must outlive
    // the lookup.
    auto callback = MakeTestObject<RecordingCallback>();
    auto lookup = Face<IDictionaryBrowsing_Lookup>(manager);
    EXPECT_EQ(lookup->Lookup(Bstr(text).Get(), Bstr(on).Get(), Bstr(mode).Get(), Bstr(pos).Get(),
                             AsCallback(callback.Get())),
              S_OK);
    EXPECT_TRUE(callback->WaitForEnd());
    // Checked here so that every test going through this helper also proves that one end notice
    // came and that nothing followed it.
    EXPECT_EQ(callback->ends, 1);
    EXPECT_EQ(callback->afterEnd, 0);
    return callback;
}

// Looks for the whole SeenResult, wherever it stands, because the order of delivery is not part of
// what these tests fix.
bool Holds(const std::vector<SeenResult>& results, const SeenResult& wanted) {
    return std::find(results.begin(), results.end(), wanted) != results.end();
}

std::size_t CountIn(const std::vector<SeenResult>& results, std::u16string_view dictionary) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [&](const SeenResult& r) { return r.dictionary == dictionary; }));
}

TEST_F(JeBrowsing, TheManagersFacesAndItsIdentity) {
    auto preferences = Preferences({kUserLocation, SystemLocation()});
    auto manager = MakeManager(preferences.Get());
    ComPtr<IUnknown> identity;
    ASSERT_EQ(manager->QueryInterface(IidOf<IUnknown>(), identity.AsOutVoid()), S_OK);
    // These three interfaces must share one pointer value with IUnknown, which is why plain
    // pointers are compared. The interfaces further down are only tested for being there.
    for (const IID* iid : {&IidOf<IDispatch>(), &IidOf<IDictionaryBrowsing>(), &IidOf<IDictionaryBrowsing_Lookup>()}) {
        ComPtr<IUnknown> face;
        ASSERT_EQ(manager->QueryInterface(*iid, face.AsOutVoid()), S_OK);
        EXPECT_EQ(face.Get(), identity.Get());
    }
    EXPECT_EQ(static_cast<IUnknown*>(manager.Get()), identity.Get());
    EXPECT_TRUE(Face<IDictionaryBrowsing_DictionaryInfo>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_EntryDetailsView>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_DictionaryWatcher>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_UDEditing>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_JEUDEditorHelper>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_ExportImport>(manager.Get()));
    EXPECT_TRUE(Face<IDictionaryBrowsing_ExportEntry>(manager.Get()));
    // An interface the manager does not offer gives E_NOINTERFACE and leaves the pointer empty. A
    // null out pointer is a different fault, E_POINTER.
    ComPtr<IDictionaryBrowsing_Learning> learning;
    EXPECT_EQ(manager->QueryInterface(IidOf<IDictionaryBrowsing_Learning>(), learning.AsOutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(learning);
    EXPECT_EQ(manager->QueryInterface(IidOf<IUnknown>(), nullptr), E_POINTER);

    // Every face answers the two common properties of the one object.
    auto info = Face<IDictionaryBrowsing_DictionaryInfo>(manager.Get());
    ComPtr<IDispatch> fromInfo, schema1, schema2;
    ASSERT_EQ(info->get_TranslationPreferencesObject(&fromInfo), S_OK);
    EXPECT_EQ(fromInfo.Get(), preferences.Get());
    ASSERT_EQ(info->get_DictionaryBrowsingSchema(&schema1), S_OK);
    ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(manager.Get())->get_DictionaryBrowsingSchema(&schema2), S_OK);
    ASSERT_TRUE(schema1 && schema2);
    // The preferences come back as the very object passed in, but each of these two reads gives a
    // schema object of its own, so schemas cannot be compared by pointer.
    EXPECT_NE(schema1.Get(), schema2.Get());

    // Starts at 7 so that the 0 below must have been written by the call: an unknown dictionary
    // name has size 0 and is not an error.
    UINT bytes = 7;
    EXPECT_EQ(info->get_FileSize(Bstr(u"no such").Get(), &bytes), S_OK);
    EXPECT_EQ(bytes, 0u);
    Bstr progID, suffix;
    EXPECT_EQ(Face<IDictionaryBrowsing_EntryDetailsView>(manager.Get())->get_EditorProgID(&progID), S_OK);
    EXPECT_EQ(progID.View(), u"");
    EXPECT_EQ(Face<IDictionaryBrowsing_ExportImport>(manager.Get())->get_FileSuffix(&suffix), S_OK);
    EXPECT_EQ(suffix.View(), u".xml");
    Variant modes;
    ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(manager.Get())->get_SupportedLookupModes(&modes), S_OK);
    // The whole list is compared, so a change in the order of the modes fails here as well as a
    // missing one.
    EXPECT_EQ(StringListFromVariant(modes), (Names{u"StartsWith", u"ExactMatch", u"RoughMatch", u"AllEntries"}));
    Variant ons, poses;
    ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(manager.Get())->get_SupportedLookupOns(&ons), S_OK);
    EXPECT_EQ(StringListFromVariant(ons), Names{u"SourceText"});
    ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(manager.Get())->get_SupportedLookupPOSes(&poses), S_OK);
    const Names posNames = StringListFromVariant(poses);
    ASSERT_EQ(posNames.size(), 12u);
    // The index counts from zero, so Suffix has to be the ninth of the twelve names.
    EXPECT_EQ(posNames[8], u"Suffix");
}

TEST_F(JeBrowsing, TheEngineHandsOutANewManagerAtEveryCall) {
    ComPtr<ITranslationEngine3> engine;
    ASSERT_EQ(CreateTranslationEngine(&engine), S_OK);
    auto finder = Face<IDictionaryBrowsingFinder>(engine.Get());
    ASSERT_TRUE(finder);
    auto preferences = Preferences({kUserLocation});
    ComPtr<IDispatch> first, second, none;
    // A null preferences object and a null out pointer are both refused with E_INVALIDARG, and in
    // the first case the out pointer stays empty.
    EXPECT_EQ(finder->GetDictionaryBrowsingInterface(nullptr, &none), E_INVALIDARG);
    EXPECT_FALSE(none);
    EXPECT_EQ(finder->GetDictionaryBrowsingInterface(preferences.Get(), nullptr), E_INVALIDARG);
    ASSERT_EQ(finder->GetDictionaryBrowsingInterface(preferences.Get(), &first), S_OK);
    ASSERT_EQ(finder->GetDictionaryBrowsingInterface(preferences.Get(), &second), S_OK);
    ASSERT_TRUE(first && second);
    // Two managers come out even though both calls pass the same preferences object.
    EXPECT_NE(first.Get(), second.Get());
    ComPtr<IDispatch> held;
    ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(first.Get())->get_TranslationPreferencesObject(&held), S_OK);
    EXPECT_EQ(held.Get(), preferences.Get());
}

TEST_F(JeBrowsing, WatchersAreKeptOnceInTheirOrder) {
    auto manager = MakeManager(Preferences({kUserLocation}).Get());
    auto watching = Face<IDictionaryBrowsing_DictionaryWatcher>(manager.Get());
    // Watchers() belongs to the concrete class, so the interface pointer is cast down to it. The
    // temporary pointer drops its reference at the end of this statement; `object` stays valid
    // only because `manager` and `watching` still hold the manager.
    auto* object = static_cast<DictionaryBrowsingManager*>(static_cast<IDictionaryBrowsing_Lookup*>(
        Face<IDictionaryBrowsing_Lookup>(manager.Get()).Get()));
    auto a = MakeTestObject<RecordingWatcher>(), b = MakeTestObject<RecordingWatcher>(),
         c = MakeTestObject<RecordingWatcher>();
    // Adding, removing and comparing all use this one cast, so a watcher has the same IDispatch
    // pointer value throughout.
    auto as = [](auto& w) { return static_cast<IDispatch*>(static_cast<IDictionaryChangeWatcher*>(w.Get())); };
    ASSERT_EQ(watching->AddDictionaryWatcher(as(a)), S_OK);
    // The second add of the same watcher succeeds but changes nothing: the list still has one
    // member.
    ASSERT_EQ(watching->AddDictionaryWatcher(as(a)), S_OK);
    EXPECT_EQ(object->Watchers().Copy().size(), 1u);
    ASSERT_EQ(watching->AddDictionaryWatcher(as(b)), S_OK);
    ASSERT_EQ(watching->AddDictionaryWatcher(as(c)), S_OK);
    // Removing a watcher that was never added also answers S_OK and must leave the others alone.
    auto never = MakeTestObject<RecordingWatcher>();
    EXPECT_EQ(watching->RemoveDictionaryWatcher(as(never)), S_OK);
    EXPECT_EQ(watching->RemoveDictionaryWatcher(as(b)), S_OK);
    // From a, b, c the removal of b leaves a and then c, so the order of adding survives a removal
    // in the middle.
    const auto left = object->Watchers().Copy();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].Get(), as(a));
    EXPECT_EQ(left[1].Get(), as(c));
}

TEST_F(JeBrowsing, ModifiableAndNumberOfEntriesByKind) {
    AddUserEntries({UserRecord(u"犬", u"名詞", u"doggy"), UserRecord(u"鳥", u"名詞", u"birdie")});
    auto manager = MakeManager(Preferences({kUserLocation, SystemLocation()}).Get());
    auto info = Face<IDictionaryBrowsing_DictionaryInfo>(manager.Get());
    // Only the user dictionary can be modified, and its count is the two records added above. The
    // system dictionary and the unknown file name both answer 0 and 0, with S_OK rather than an
    // error.
    const struct {
        std::u16string name;
        LONG modifiable;
        UINT entries;
    } rows[] = {{kUserLocation, 1, 2}, {SystemLocation(), 0, 0}, {u"file:///T.MQTJE", 0, 0}};
    for (const auto& row : rows) {
        // Neither starting value is an expected answer, so a call that returned S_OK without
        // writing its result would fail the comparison.
        LONG modifiable = -1;
        UINT entries = 99;
        EXPECT_EQ(info->get_Modifiable(Bstr(row.name).Get(), &modifiable), S_OK);
        EXPECT_EQ(modifiable, row.modifiable);
        EXPECT_EQ(info->get_NumberOfEntries(Bstr(row.name).Get(), &entries), S_OK);
        EXPECT_EQ(entries, row.entries);
    }
}

TEST_F(JeBrowsing, AWordIsLookedUpInTheSystemAndAUserDictionary) {
    AddUserEntries({UserRecord(u"学生", u"名詞", u"pupil"), UserRecord(u"学生証", u"名詞", u"student card")});
    auto manager = MakeManager(Preferences({kUserLocation, SystemLocation()}).Get());
    // The record is stored with the part of speech 名詞 but is delivered under the name Noun.
    const SeenResult user{kUserLocation, u"Noun", u"学生", u"pupil"};
    for (const char16_t* mode : {u"ExactMatch", u"RoughMatch"}) {
        auto callback = LookUp(manager.Get(), u"学生", mode);
        EXPECT_TRUE(Holds(callback->results, user));
        // More results than the user dictionary supplied means that at least one came from
        // elsewhere.
        EXPECT_GT(callback->results.size(), CountIn(callback->results, kUserLocation)) << "system entries too";
        for (const SeenResult& r : callback->results)
            if (std::u16string_view(mode) == u"ExactMatch") {
                // An exact match must leave out 学生証, which a rough match is free to deliver, so
                // the headword is checked in this mode only.
                EXPECT_EQ(r.source, u"学生");
            }
    }
    // The library answers no other word-lookup mode; a lookup on other than
    // the source text matches nothing.
    EXPECT_TRUE(LookUp(manager.Get(), u"学生", u"EndsWith")->results.empty());
    EXPECT_TRUE(LookUp(manager.Get(), u"学生", u"ExactMatch", u"AnyPOS", u"TranslationText")->results.empty());
    // The part of speech filters word lookups too: the word is found above with AnyPOS, yet asking
    // for Suffix leaves nothing.
    EXPECT_TRUE(LookUp(manager.Get(), u"学生", u"ExactMatch", u"Suffix")->results.empty());
}

TEST_F(JeBrowsing, EnumerationDeliversUserEntriesOnly) {
    AddUserEntries({UserRecord(u"学生", u"名詞", u"pupil"), UserRecord(u"学ぶ", u"五段動詞", u"learn"),
                    UserRecord(u"机", u"名詞", u"bureau")});
    auto manager = MakeManager(Preferences({kUserLocation, SystemLocation()}).Get());
    // The Noun filter drops 学ぶ, which was stored as a 五段動詞, and keeps the other two user entries.
    auto nouns = LookUp(manager.Get(), u"", u"AllEntries", u"Noun");
    std::vector<std::u16string> heads;
    for (const SeenResult& r : nouns->results) {
        EXPECT_EQ(r.dictionary, kUserLocation);
        EXPECT_EQ(r.pos, u"Noun");
        heads.push_back(r.source);
    }
    // Sorting makes the comparison independent of the delivery order. It goes by character code,
    // so 学生 (5B66 first) comes before 机 (673A).
    std::sort(heads.begin(), heads.end());
    EXPECT_EQ(heads, (Names{u"学生", u"机"}));
    EXPECT_EQ(LookUp(manager.Get(), u"", u"AllEntries")->results.size(), 3u);
    auto prefixed = LookUp(manager.Get(), u"学", u"StartsWith");
    // 学生 and 学ぶ begin with 学; 机 does not.
    EXPECT_EQ(prefixed->results.size(), 2u);
}

TEST_F(JeBrowsing, ACallbackAsksForTheEntryCountFromAnotherThreadInsideItsCall) {
    AddUserEntries({UserRecord(u"学生", u"名詞", u"pupil")});
    auto manager = MakeManager(Preferences({kUserLocation, SystemLocation()}).Get());
    auto info = Face<IDictionaryBrowsing_DictionaryInfo>(manager.Get());
    // One mode enumerates entries and the other looks up a word, so the callback is exercised on
    // both paths.
    for (const char16_t* mode : {u"AllEntries", u"ExactMatch"}) {
        auto callback = MakeTestObject<RecordingCallback>();
        // Both lists are filled inside the callback and read below only after WaitForEnd has
        // returned.
        std::vector<UINT> counts;
        std::vector<bool> answered;
        // As a client in another process would: its call reaches the server
        // on a thread other than the lookup's.
        callback->onResult = [&] {
            auto asked = std::async(std::launch::async, [&] {
                UINT entries = 0;
                info->get_NumberOfEntries(Bstr(kUserLocation).Get(), &entries);
                return entries;
            });
            // If the lookup held a lock during the callback that the count also needs, the count
            // could not finish while the callback waits for it, and `done` would be false.
            const bool done = asked.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            answered.push_back(done);
            if (done) counts.push_back(asked.get());
        };
        // The LookUp helper makes its own callback, but here onResult has to be set before the
        // lookup starts, so the call is written out.
        ASSERT_EQ(Face<IDictionaryBrowsing_Lookup>(manager.Get())
                      ->Lookup(Bstr(u"学生").Get(), Bstr(u"SourceText").Get(), Bstr(mode).Get(),
                               Bstr(u"AnyPOS").Get(), AsCallback(callback.Get())),
                  S_OK);
        ASSERT_TRUE(callback->WaitForEnd());
        ASSERT_FALSE(answered.empty());
        // The number of answers is left open because an exact match may bring system results as
        // well. What matters is that none timed out and that the count is the one user entry
        // added.
        EXPECT_EQ(std::count(answered.begin(), answered.end(), false), 0);
        EXPECT_EQ(counts.front(), 1u);
    }
}

// --- scripted records ------------------------------------------------------

std::vector<DictionaryLookupResult> Numbered(std::size_t count) {
    // The translations run from t0 to t9 and start again, so record 57 carries t7. Records 7 and
    // 17 are built from the same values, which lets the batch test show that repeated results are
    // delivered too.
    std::vector<DictionaryLookupResult> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(UserRecord(u"学生", u"名詞", u"t" + std::u16string(1, u'0' + i % 10), SystemLocation()));
    return records;
}

struct ScriptedRun {
    // Holds what one run left behind: the results the callback recorded, the batch sizes the job
    // reported, and the HRESULT that Run returned.
    ComPtr<CComObject<RecordingCallback>> callback = MakeTestObject<RecordingCallback>();
    std::vector<std::size_t> batches;
    HRESULT failure = S_OK;
};

// Runs a lookup job directly, without a manager or the built library. The default for `accepted`
// is far above the number of records any test here scripts, so the callback refuses nothing unless
// a test asks for it; 0 refuses from the first result.
ScriptedRun RunScripted(IDispatch* preferences, LookupArguments arguments, LookupSource source,
                        int accepted = 1 << 30, HRESULT refusal = S_FALSE) {
    ScriptedRun run;
    run.callback->failAfter = accepted;
    run.callback->refusal = refusal;
    LookupJob job(preferences, AsCallback(run.callback.Get()), std::move(arguments), std::move(source));
    // The observer has to be in place before Run. It refers to `run`, which is declared before
    // `job` and so outlives it.
    job.ObserveBatches([&](std::size_t size) { run.batches.push_back(size); });
    // The end notice must already have been given when Run returns, so the counts below are
    // checked without waiting, for failed runs as well.
    run.failure = job.Run();
    EXPECT_EQ(run.callback->ends, 1);
    EXPECT_EQ(run.callback->afterEnd, 0);
    return run;
}

// Both functions ignore their arguments and return the same records each time, so a record that is
// absent from the results was left out by the job itself.
LookupSource Script(std::vector<DictionaryLookupResult> words, std::vector<DictionaryLookupResult> entries = {}) {
    LookupSource source;
    source.lookUp = [words](const std::u16string&, std::u16string_view) { return words; };
    source.enumerate = [entries](const std::u16string&) { return entries; };
    return source;
}

TEST_F(JeBrowsing, WordLookupResultsGoOutInBatchesOfFifty) {
    auto preferences = Preferences({SystemLocation()});
    const auto run = RunScripted(preferences.Get(), {u"学生", u"SourceText", u"ExactMatch", u"AnyPOS"},
                                 Script(Numbered(120)));
    // 120 records make two full batches and a last one of 20, so the remainder must not be lost.
    EXPECT_EQ(run.batches, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(run.callback->results.size(), 120u);
    EXPECT_EQ(run.failure, S_OK);
    // S_FALSE from the first result: nothing more, then the end notice.
    const auto stopped = RunScripted(preferences.Get(), {u"学生", u"SourceText", u"ExactMatch", u"AnyPOS"},
                                     Script(Numbered(120)), 0, S_FALSE);
    // The refused result has already reached the callback and is recorded, hence 1 and not 0. The
    // batch is still reported at its full size of 50, though 49 of its records were never handed
    // over.
    EXPECT_EQ(stopped.callback->results.size(), 1u);
    EXPECT_EQ(stopped.batches, std::vector<std::size_t>{50});
}

TEST_F(JeBrowsing, ScriptedModesAndTheirMatches) {
    auto preferences = Preferences({kUserLocation});
    // The first two records differ only in case, and the third has "ab" at its end and another
    // part of speech, so each rule picks out a different set.
    const std::vector<DictionaryLookupResult> entries = {UserRecord(u"abc", u"名詞", u"one"),
                                                         UserRecord(u"Abc", u"名詞", u"two"),
                                                         UserRecord(u"xab", u"副詞", u"three")};
    auto sources = [&](const ScriptedRun& run) {
        Names seen;
        for (const SeenResult& r : run.callback->results) seen.push_back(r.source);
        return seen;
    };
    // What the lookup is on counts for word lookups only: "TranslationText" gives nothing with
    // ExactMatch, while "Other" with AllEntries still gives all three. EndsWith can match here
    // because the script returns its records for every mode.
    const struct {
        LookupArguments arguments;
        Names seen;
    } rows[] = {
        // The enumeration's own prefix test keeps the case.
        {{u"ab", u"SourceText", u"StartsWith", u"AnyPOS"}, {u"abc"}},
        {{u"", u"SourceText", u"AllEntries", u"Adverb"}, {u"xab"}},
        {{u"", u"Other", u"AllEntries", u"AnyPOS"}, {u"abc", u"Abc", u"xab"}},
        // Word lookups compare without case; EndsWith keeps it.
        {{u"ABC", u"SourceText", u"ExactMatch", u"AnyPOS"}, {u"abc", u"Abc"}},
        {{u"ab", u"SourceText", u"EndsWith", u"AnyPOS"}, {u"xab"}},
        {{u"AB", u"SourceText", u"EndsWith", u"AnyPOS"}, {}},
        {{u"abc", u"SourceText", u"RoughMatch", u"Noun"}, {u"abc", u"Abc"}},
        {{u"abc", u"SourceText", u"NoSuchMode", u"AnyPOS"}, {}},
        {{u"abc", u"SourceText", u"ExactMatch", u"Suffix"}, {}},
        {{u"abc", u"TranslationText", u"ExactMatch", u"AnyPOS"}, {}},
    };
    for (const auto& row : rows) {
        // The same records serve as word results and as enumerated entries, so a row's outcome
        // depends only on its arguments.
        const auto run = RunScripted(preferences.Get(), row.arguments, Script(entries, entries));
        // `row` is a reference into the array, so the subtraction gives its index from zero; with
        // a copy it would be meaningless.
        EXPECT_EQ(sources(run), row.seen) << "row " << (&row - rows);
    }
}

TEST_F(JeBrowsing, ALibraryFailureStillEndsTheLookupOnce) {
    auto preferences = Preferences({kUserLocation});
    LookupSource failing;
    failing.lookUp = [](const std::u16string&, std::u16string_view) -> std::vector<DictionaryLookupResult> {
        // The type thrown matters: a `long` comes back from Run as that same HRESULT, while the
        // standard exception below becomes E_FAIL.
        throw static_cast<long>(E_ACCESSDENIED);
    };
    failing.enumerate = [](const std::u16string&) -> std::vector<DictionaryLookupResult> {
        throw std::runtime_error("dump failed");
    };
    // ExactMatch reaches the failing lookUp and AllEntries the failing enumerate. RunScripted
    // itself checks that each run still gave one end notice.
    EXPECT_EQ(RunScripted(preferences.Get(), {u"x", u"SourceText", u"ExactMatch", u"AnyPOS"}, failing).failure,
              E_ACCESSDENIED);
    EXPECT_EQ(RunScripted(preferences.Get(), {u"", u"SourceText", u"AllEntries", u"AnyPOS"}, failing).failure,
              E_FAIL);
}

TEST_F(JeBrowsing, ACallbackWithoutTheCallbackFaceHearsNothing) {
    auto preferences = Preferences({kUserLocation});
    // A real object, but one that offers the watcher interface and not the callback interface. It
    // is treated like the null callback below: the job can be constructed, and Run then answers
    // E_INVALIDARG.
    auto watcher = MakeTestObject<RecordingWatcher>();
    LookupJob job(preferences.Get(), static_cast<IDictionaryChangeWatcher*>(watcher.Get()),
                  {u"x", u"SourceText", u"ExactMatch", u"AnyPOS"}, Script(Numbered(3)));
    EXPECT_EQ(job.Run(), E_INVALIDARG);
    LookupJob none(preferences.Get(), nullptr, {u"x", u"SourceText", u"ExactMatch", u"AnyPOS"}, Script(Numbered(3)));
    EXPECT_EQ(none.Run(), E_INVALIDARG);
}

}  // namespace
}  // namespace pennaro::je::browse::testing
