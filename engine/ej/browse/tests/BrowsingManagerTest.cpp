// The browsing manager in process: its faces, the live-manager registry,
// dictionary information, learning resets, the inflection helpers and the
// watchers.
#include <gtest/gtest.h>

#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "platform/com/Activation.h"

namespace pennaro::browse::testing {
namespace {

class BrowsingManager : public BrowsingFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        BrowsingFixture::SetUp();
    }
    void TearDown() override {
        BrowsingFixture::TearDown();
        CoUninitialize();
    }
    ComPtr<IDispatch> Manager(IDispatch* preferences) {
        ComPtr<IDispatch> manager;
        EXPECT_EQ(DictionaryBrowsingManager::Create(preferences, &manager), S_OK);
        return manager;
    }
    ComPtr<IDispatch> Manager() { return Manager(prefsDispatch_.Get()); }
    template <typename I>
    static ComPtr<I> As(const ComPtr<IDispatch>& manager) {
        return Face<I>(manager.Get());
    }
    static DictionaryBrowsingManager* Object(const ComPtr<IDispatch>& manager) {
        return static_cast<DictionaryBrowsingManager*>(static_cast<IDictionaryBrowsing_Lookup*>(manager.Get()));
    }
};

TEST_F(BrowsingManager, FacesAndIdentities) {
    const auto manager = Manager();
    ComPtr<IUnknown> unknown, dispatch, base, lookup, editing;
    ASSERT_EQ(manager->QueryInterface(IID_IUnknown, unknown.AsOutVoid()), S_OK);
    ASSERT_EQ(manager->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    ASSERT_EQ(manager->QueryInterface(IID_IDictionaryBrowsing, base.AsOutVoid()), S_OK);
    ASSERT_EQ(manager->QueryInterface(IID_IDictionaryBrowsing_Lookup, lookup.AsOutVoid()), S_OK);
    ASSERT_EQ(manager->QueryInterface(IID_IDictionaryBrowsing_UDEditing, editing.AsOutVoid()), S_OK);
    EXPECT_EQ(unknown.Get(), dispatch.Get());
    EXPECT_EQ(unknown.Get(), base.Get());
    EXPECT_EQ(unknown.Get(), lookup.Get());
    EXPECT_NE(unknown.Get(), editing.Get());
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(As<IDictionaryBrowsing_UDEditing>(manager)->get_TranslationPreferencesObject(&preferences), S_OK);
    EXPECT_EQ(preferences.Get(), prefsDispatch_.Get());
    const IID faces[] = {IID_IDictionaryBrowsing_EntryDetailsView, IID_IDictionaryBrowsing_DictionaryInfo,
                         IID_IDictionaryBrowsing_ExportImport,     IID_IDictionaryBrowsing_ExportEntry,
                         IID_IDictionaryBrowsing_Learning,         IID_IDictionaryBrowsing_InflectionHelper,
                         IID_IDictionaryBrowsing_DictionaryWatcher, IID_IDictionaryBrowsing_EJUDEditorHelper};
    for (const IID& iid : faces) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(manager->QueryInterface(iid, face.AsOutVoid()), S_OK);
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(manager->QueryInterface(IID_ITranslationEngine3, none.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(manager->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    ComPtr<IDispatch> first, second;
    ASSERT_EQ(As<IDictionaryBrowsing>(manager)->get_DictionaryBrowsingSchema(&first), S_OK);
    ASSERT_EQ(As<IDictionaryBrowsing_Learning>(manager)->get_DictionaryBrowsingSchema(&second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    Bstr one, two;
    Face<IDictionaryBrowsingSchema>(first.Get())->get_SourceLanguage(&one);
    Face<IDictionaryBrowsingSchema>(second.Get())->get_SourceLanguage(&two);
    EXPECT_EQ(one.View(), u"English");
    EXPECT_EQ(one.View(), two.View());
    Bstr progID(u"x");
    ASSERT_EQ(As<IDictionaryBrowsing_EntryDetailsView>(manager)->get_EditorProgID(&progID), S_OK);
    EXPECT_EQ(progID.View(), u"");
}

TEST_F(BrowsingManager, AManagerWithoutPreferences) {
    const auto manager = Manager(nullptr);
    ComPtr<IDispatch> preferences, entry;
    EXPECT_EQ(As<IDictionaryBrowsing>(manager)->get_TranslationPreferencesObject(&preferences), S_OK);
    EXPECT_EQ(preferences.Get(), nullptr);
    EXPECT_EQ(As<IDictionaryBrowsing_UDEditing>(manager)->NewEntry(&entry), S_OK);
    EXPECT_TRUE(entry);
    UINT entries = 7;
    EXPECT_NE(As<IDictionaryBrowsing_DictionaryInfo>(manager)->get_NumberOfEntries(Bstr(kUserLocation).Get(), &entries),
              S_OK);
    EXPECT_EQ(entries, 7u);
}

TEST_F(BrowsingManager, TheRegistryKeepsConstructionOrder) {
    const std::size_t before = LiveManagerCount();
    auto a = Manager(), b = Manager(), c = Manager();
    ASSERT_EQ(LiveManagerCount(), before + 3);
    EXPECT_TRUE(IsLiveManagerAt(before, Object(a)));
    EXPECT_TRUE(IsLiveManagerAt(before + 1, Object(b)));
    EXPECT_TRUE(IsLiveManagerAt(before + 2, Object(c)));
    a = nullptr;
    ASSERT_EQ(LiveManagerCount(), before + 2);
    EXPECT_TRUE(IsLiveManagerAt(before, Object(b)));
    EXPECT_TRUE(IsLiveManagerAt(before + 1, Object(c)));
    b = nullptr;
    c = nullptr;
    EXPECT_EQ(LiveManagerCount(), before);
}

TEST_F(BrowsingManager, DictionaryInformation) {
    const auto manager = Manager();
    auto info = As<IDictionaryBrowsing_DictionaryInfo>(manager);
    const struct {
        std::u16string name;
        HRESULT answer;
        LONG modifiable;
        UINT entries;  // 0: not checked
    } rows[] = {
        {kMainLocation, S_OK, 0, 0},
        {u"builtin://quillon e to j DICTIONARY.SDEJ", S_OK, 0, 0},  // letter case aside
        {u"Quillon E to J Dictionary.sdej", S_OK, 0, 0},            // a bare built-in name
        {kUserLocation, S_OK, 1, 2},
        {u"FILE:///USER.mquej", S_OK, 1, 2},
        {u"file:///nonesuch.MQUEJ", E_INVALIDARG, -1, 0},
    };
    for (const auto& r : rows) {
        LONG modifiable = -1;
        UINT entries = 0, bytes = 0;
        const Bstr name(r.name);
        EXPECT_EQ(info->get_Modifiable(name.Get(), &modifiable), r.answer);
        EXPECT_EQ(modifiable, r.modifiable);
        EXPECT_EQ(info->get_NumberOfEntries(name.Get(), &entries), r.answer);
        EXPECT_EQ(info->get_FileSize(name.Get(), &bytes), r.answer);
        if (r.answer == S_OK) {
            EXPECT_GT(bytes, 0u);
            EXPECT_GT(entries, 0u);
            if (r.entries != 0) {
                EXPECT_EQ(entries, r.entries);
            }
        }
    }
}

TEST_F(BrowsingManager, ResetsOfAllWeights) {
    const auto manager = Manager();
    auto learning = As<IDictionaryBrowsing_Learning>(manager);
    LONG available = -1;
    EXPECT_EQ(learning->get_ResetAllWeightsAvailable(Bstr(u"file:///nonesuch.MQUEJ").Get(), &available), S_OK);
    EXPECT_EQ(available, 0);
    EXPECT_EQ(learning->get_ResetAllWeightsAvailable(Bstr(kUserLocation).Get(), &available), S_OK);
    EXPECT_EQ(available, 1);
    EXPECT_EQ(learning->ResetAllWeights(Bstr(u"file:///nonesuch.MQUEJ").Get()), E_INVALIDARG);

    // A learned value of the user dictionary is gone after its reset, and
    // the watchers are told with no entries.
    const auto watcher = MakeTestObject<RecordingWatcher>();
    ASSERT_EQ(As<IDictionaryBrowsing_DictionaryWatcher>(manager)->AddDictionaryWatcher(
                  static_cast<IDictionaryChangeWatcher*>(watcher.Get())), S_OK);
    const PreferencesHandle handle = Handle();
    const Dictionary_EX user = handle->Record()->options.dictionaries[2];
    const FinePOS_EX mouse = FinePOSOf(user, "mouse");
    user.GetLearningInterface(true)->SetLearned(mouse, FirstParaphrase(mouse), 0.75f);
    EXPECT_EQ(learning->ResetAllWeights(Bstr(kUserLocation).Get()), S_OK);
    const PreferencesHandle after = Handle();
    const Dictionary_EX again = after->Record()->options.dictionaries[2];
    float value = -9;
    const FinePOS_EX fresh = FinePOSOf(again, "mouse");
    again.GetLearningInterface(true)->GetLearned(fresh, FirstParaphrase(fresh), &value);
    EXPECT_EQ(value, 0.0f);
    ASSERT_EQ(watcher->Count(), 1u);
    EXPECT_EQ(watcher->changes[0].dictionary, kUserLocation);
    EXPECT_EQ(watcher->changes[0].oldEntry, nullptr);
    EXPECT_EQ(watcher->changes[0].newEntry, nullptr);
}

TEST_F(BrowsingManager, InflectionHelpers) {
    const auto manager = Manager();
    auto helper = As<IDictionaryBrowsing_InflectionHelper>(manager);
    const struct {
        std::u16string word, inflection, expected;
        bool null;
    } rows[] = {
        {u"", u"Plural", u"", true},
        {u"mouse", u"Plural", u"mice", false},
        {u"book", u"Plural", u"books", false},
        {u"book", u"Nonesuch", u"book", false},  // as the singular
        {u"look", u"Past", u"looked", false},
        {u"look", u"Present Participle", u"looking", false},
    };
    for (const auto& r : rows) {
        BSTR inflected = reinterpret_cast<BSTR>(1);
        ASSERT_EQ(helper->CreateInflection(Bstr(r.word).Get(), Bstr(r.inflection).Get(), &inflected), S_OK);
        Bstr held;
        held.Attach(inflected);
        EXPECT_EQ(inflected == nullptr, r.null);
        EXPECT_EQ(held.View(), r.expected) << std::string(r.word.begin(), r.word.end());
    }
    EXPECT_EQ(InflectionCodeOfInflectionName(u"Adjective Comparitive"), 23);
    EXPECT_EQ(InflectionCodeOfInflectionName(u"adjective comparitive"), 2);

    const struct {
        int mask;
        std::u16string_view pos;
    } guesses[] = {{0x01 | 0x08, u"Adjective"}, {0x02 | 0x08, u"Adverb"}, {0x04 | 0x08, u"Noun"},
                   {0x08, u"Verb"},             {0, u"Noun"},              {0x01 | 0x02, u"Adjective"}};
    for (const auto& g : guesses) EXPECT_EQ(GuessedPOSName(g.mask), g.pos) << g.mask;
    Bstr pos, base;
    ASSERT_EQ(helper->POSGuess(Bstr(u"quickly").Get(), &pos, &base), S_OK);
    EXPECT_FALSE(pos.View().empty());
}

TEST_F(BrowsingManager, WatchersOfEveryManagerNamingTheDictionary) {
    const auto first = Manager(), second = Manager();
    // A third manager's preferences list only the main dictionary.
    CComObject<TranslationPreferences>* made = nullptr;
    ASSERT_EQ(CComObject<TranslationPreferences>::CreateInstance(&made), S_OK);
    ComPtr<IDispatch> mainOnly(static_cast<ITranslationPreferences2*>(made));
    PreferencesAccessor(mainOnly.Get()).PutDictionaryList({kMainLocation});
    const auto third = Manager(mainOnly.Get());
    const auto a = MakeTestObject<RecordingWatcher>(), b = MakeTestObject<RecordingWatcher>(),
               c = MakeTestObject<RecordingWatcher>();
    auto watch = [](const ComPtr<IDispatch>& manager, const ComPtr<RecordingWatcher>& watcher) {
        return As<IDictionaryBrowsing_DictionaryWatcher>(manager)->AddDictionaryWatcher(
            static_cast<IDictionaryChangeWatcher*>(watcher.Get()));
    };
    EXPECT_EQ(watch(first, a), S_OK);
    EXPECT_EQ(watch(first, a), S_OK);  // kept once
    EXPECT_EQ(watch(second, b), S_OK);
    EXPECT_EQ(watch(third, c), S_OK);

    // A learning count put on a result reaches them with the entry as old
    // and new.
    const PreferencesHandle handle = Handle();
    const Dictionary_EX user = handle->Record()->options.dictionaries[2];
    const FinePOS_EX mouse = FinePOSOf(user, "mouse");
    const auto result = CreateLookupResultEntry(handle, mouse, FirstParaphrase(mouse), user).front();
    ASSERT_EQ(PutCount(result.Get(), u"Singular", 0.5f), S_OK);
    ASSERT_EQ(a->Count(), 1u);
    ASSERT_EQ(b->Count(), 1u);
    EXPECT_EQ(c->Count(), 0u);  // not a dictionary of its preferences
    const IDispatch* face = Face<IDictionaryLookupResultEntry>(result.Get()).Get();
    EXPECT_EQ(a->changes[0].dictionary, kUserLocation);
    EXPECT_EQ(a->changes[0].oldEntry, face);
    EXPECT_EQ(a->changes[0].newEntry, face);

    // Removed once, the watcher hears nothing more.
    EXPECT_EQ(As<IDictionaryBrowsing_DictionaryWatcher>(first)->RemoveDictionaryWatcher(
                  static_cast<IDictionaryChangeWatcher*>(a.Get())), S_OK);
    ASSERT_EQ(ResetCount(result.Get(), u"Singular"), S_OK);
    EXPECT_EQ(a->Count(), 1u);
    EXPECT_EQ(b->Count(), 2u);
}

// A watcher that takes itself off and lets its manager go while it is told
// finds nothing locked.
TEST_F(BrowsingManager, AWatcherMayLeaveAndReleaseItsManagerWhileTold) {
    ComPtr<IDispatch> manager = Manager();
    const auto watcher = MakeTestObject<RecordingWatcher>();
    IDispatch* watcherFace = static_cast<IDictionaryChangeWatcher*>(watcher.Get());
    watcher->onChange = [&] {
        As<IDictionaryBrowsing_DictionaryWatcher>(manager)->RemoveDictionaryWatcher(watcherFace);
        manager = nullptr;
    };
    ASSERT_EQ(As<IDictionaryBrowsing_DictionaryWatcher>(manager)->AddDictionaryWatcher(watcherFace), S_OK);
    const std::size_t live = LiveManagerCount();
    std::thread reset([&] {
        As<IDictionaryBrowsing_Learning>(ComPtr<IDispatch>(manager))->ResetAllWeights(Bstr(kUserLocation).Get());
    });
    reset.join();
    EXPECT_EQ(watcher->Count(), 1u);
    EXPECT_EQ(manager.Get(), nullptr);
    EXPECT_EQ(LiveManagerCount(), live - 1);
}

}  // namespace
}  // namespace pennaro::browse::testing
