// Lookups of a browsing manager in process, over the bundled main
// dictionary, a fixture built-in dictionary and a user dictionary.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryLookup.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "platform/com/Activation.h"

namespace pennaro::browse::testing {
namespace {

constexpr char16_t kOther[] = u"builtin://Quillon E to J Extended Dictionary.sdej";

class DictionaryLookup : public BrowsingFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        BrowsingFixture::SetUp();
        ASSERT_EQ(DictionaryBrowsingManager::Create(prefsDispatch_.Get(), &manager_), S_OK);
    }
    void TearDown() override {
        manager_ = nullptr;
        BrowsingFixture::TearDown();
        CoUninitialize();
    }
    // Only the given dictionaries in the manager's preferences.
    void ListOnly(const std::vector<std::u16string>& locations) {
        PreferencesAccessor(prefs_.Get()).PutDictionaryList(locations);
    }
    ComPtr<RecordingCallback> Start(std::u16string_view text, std::u16string_view on, std::u16string_view mode,
                                    std::u16string_view pos = u"AnyPOS", int failAfter = 1 << 30) {
        auto callback = MakeTestObject<RecordingCallback>();
        callback->failAfter = failAfter;
        EXPECT_EQ(Face<IDictionaryBrowsing_Lookup>(manager_.Get())
                      ->Lookup(Bstr(text).Get(), Bstr(on).Get(), Bstr(mode).Get(), Bstr(pos).Get(),
                               static_cast<IDictionaryBrowsingLookupResultCallback*>(callback.Get())),
                  S_OK);
        return callback;
    }
    std::vector<SeenResult> Run(std::u16string_view text, std::u16string_view on, std::u16string_view mode,
                                std::u16string_view pos = u"AnyPOS", int failAfter = 1 << 30) {
        auto callback = Start(text, on, mode, pos, failAfter);
        EXPECT_TRUE(callback->WaitForEnd());
        EXPECT_EQ(callback->ends, 1);
        EXPECT_EQ(callback->afterEnd, 0);
        return callback->results;
    }
    static std::vector<std::u16string> Sources(const std::vector<SeenResult>& results) {
        std::vector<std::u16string> sources;
        for (const auto& r : results) sources.push_back(r.source);
        return sources;
    }

    ComPtr<IDispatch> manager_;
};

TEST_F(DictionaryLookup, TheSupportedLists) {
    auto lookup = Face<IDictionaryBrowsing_Lookup>(manager_.Get());
    Variant ons, modes, poses;
    ASSERT_EQ(lookup->get_SupportedLookupOns(&ons), S_OK);
    ASSERT_EQ(lookup->get_SupportedLookupModes(&modes), S_OK);
    ASSERT_EQ(lookup->get_SupportedLookupPOSes(&poses), S_OK);
    EXPECT_EQ(ons.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(StringListFromVariant(ons), (Words{u"SourceText", u"TranslationText", u"AnyText"}));
    EXPECT_EQ(StringListFromVariant(modes),
              (Words{u"StartsWith", u"EndsWith", u"ExactMatch", u"RoughMatch", u"AllEntries"}));
    EXPECT_EQ(StringListFromVariant(poses), (Words{u"AnyPOS", u"Noun", u"Verb", u"Adjective", u"Adverb",
                                                  u"Preposition", u"Conjunction", u"Prepositional Phrase"}));
}

TEST_F(DictionaryLookup, ModesOverTheFixtureDictionaries) {
    ListOnly({kOtherLocation, kUserLocation});
    const SeenResult zebra{kOther, u"Noun", u"zebra", u"しま"};
    const SeenResult hojo{kOther, u"Noun", u"zebrahelp", u"ほか"};
    const SeenResult thing{kOther, u"Special", u"zebrathing", u"もの"};
    const SeenResult mouse{kUserLocation, u"Noun", u"mouse", u"ネズミ"};
    const struct {
        const char* what;
        std::u16string text, on, mode, pos;
        std::vector<SeenResult> expected;
    } rows[] = {
        // Helper verb categories and empty translations never come.
        {"prefix", u"ZEBRA", u"SourceText", u"StartsWith", u"AnyPOS", {zebra, hojo, thing}},
        {"exact", u"zebra", u"SourceText", u"ExactMatch", u"AnyPOS", {zebra}},
        {"rough, once", u"zebra", u"SourceText", u"RoughMatch", u"AnyPOS", {zebra}},
        {"ends", u"HELP", u"SourceText", u"EndsWith", u"AnyPOS", {hojo}},
        {"translation exact", u"しま", u"TranslationText", u"ExactMatch", u"AnyPOS", {zebra}},
        {"translation rough", u"しま", u"TranslationText", u"RoughMatch", u"AnyPOS", {zebra}},
        {"any text", u"ネズミ", u"AnyText", u"ExactMatch", u"AnyPOS", {mouse}},
        {"all", u"whatever", u"SourceText", u"AllEntries", u"Noun", {zebra, hojo, thing, mouse}},
        {"unknown mode", u"zebra", u"SourceText", u"Sideways", u"AnyPOS", {}},
        {"unknown mode on translations", u"しま", u"TranslationText", u"Sideways", u"AnyPOS", {}},
        {"unknown lookupOn", u"nothing", u"Elsewhere", u"StartsWith", u"Noun", {zebra, hojo, thing, mouse}},
        {"unknown POS", u"zebra", u"SourceText", u"StartsWith", u"Pronoun", {thing}},
        {"verbs only", u"zebra", u"SourceText", u"StartsWith", u"Verb", {thing}},
        {"a 256-byte text", std::u16string(256, u'z'), u"SourceText", u"StartsWith", u"AnyPOS", {}},
    };
    for (const auto& r : rows) {
        const auto results = Run(r.text, r.on, r.mode, r.pos);
        std::vector<SeenResult> expected = r.expected;
        EXPECT_EQ(results, expected) << r.what;
    }
}

TEST_F(DictionaryLookup, AnEmptyTextStartsEveryKey) {
    ListOnly({kOtherLocation});
    EXPECT_EQ(Sources(Run(u"", u"SourceText", u"StartsWith")), (Words{u"zebra", u"zebrahelp", u"zebrathing"}));
}

TEST_F(DictionaryLookup, InflectedFormsPassByTheirBase) {
    ListOnly({kUserLocation});
    // The plural form's own entry is the singular's group: found under its
    // form, reported once with the noun's part of speech.
    const auto mice = Run(u"mice", u"SourceText", u"ExactMatch", u"Noun");
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0].pos, u"Noun");
    EXPECT_EQ(Run(u"mice", u"SourceText", u"ExactMatch", u"Verb").size(), 0u);
    EXPECT_EQ(Run(u"glimps", u"SourceText", u"ExactMatch", u"Verb").size(), 1u);
}

TEST_F(DictionaryLookup, TwoWordsOverTheMainDictionary) {
    ListOnly({kMainLocation});
    const auto results = Run(u"LOOK up", u"SourceText", u"StartsWith");
    ASSERT_FALSE(results.empty());
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const SeenResult& r) { return r.source == u"look up"; }));
    for (const auto& r : results) {
        EXPECT_TRUE(TextMatchesMode(r.source, u"LOOK up", u"StartsWith"))
            << std::string(r.source.begin(), r.source.end());
        EXPECT_EQ(r.dictionary, kMainLocation);
    }
    const auto look = Run(u"look", u"SourceText", u"ExactMatch");
    EXPECT_TRUE(std::any_of(look.begin(), look.end(), [](const SeenResult& r) { return r.pos == u"Verb"; }));
    EXPECT_TRUE(std::any_of(look.begin(), look.end(), [](const SeenResult& r) { return r.pos == u"Noun"; }));
}

TEST_F(DictionaryLookup, AFailingCallbackGetsTheEndMarkerOnly) {
    ListOnly({kOtherLocation, kUserLocation});
    for (const char16_t* mode : {u"StartsWith", u"RoughMatch", u"AllEntries"}) {
        auto callback = Start(u"zebra", u"SourceText", mode, u"AnyPOS", 0);
        ASSERT_TRUE(callback->WaitForEnd());
        EXPECT_EQ(callback->results.size(), 1u) << std::string(mode, mode + 3);  // refused at once
        EXPECT_EQ(callback->ends, 1);
        EXPECT_EQ(callback->afterEnd, 0);
    }
}

TEST_F(DictionaryLookup, TwentyAtOnceRunOnTheBoundedQueue) {
    ListOnly({kMainLocation, kOtherLocation, kUserLocation});
    const std::vector<std::u16string> texts = {u"look", u"mouse", u"zebra", u"go", u"book"};
    std::vector<std::vector<SeenResult>> alone;
    for (const auto& text : texts) alone.push_back(Run(text, u"SourceText", u"StartsWith"));
    std::vector<ComPtr<RecordingCallback>> callbacks;
    for (int i = 0; i < 20; ++i) callbacks.push_back(Start(texts[i % texts.size()], u"SourceText", u"StartsWith"));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(callbacks[i]->WaitForEnd());
        EXPECT_EQ(callbacks[i]->ends, 1);
        EXPECT_EQ(callbacks[i]->results, alone[i % texts.size()]) << i;
        EXPECT_EQ(callbacks[i]->threads.size(), 1u);
    }
    auto* object = static_cast<DictionaryBrowsingManager*>(
        static_cast<IDictionaryBrowsing_Lookup*>(Face<IDictionaryBrowsing_Lookup>(manager_.Get()).Get()));
    EXPECT_LE(object->LookupQueue().PeakWorkers(), kLookupWorkers);
    EXPECT_GE(object->LookupQueue().PeakWorkers(), 1u);
}

TEST_F(DictionaryLookup, TextHelpers) {
    EXPECT_EQ(TextBeforeLastSpace(u"look after me"), u"look after");
    EXPECT_EQ(TextBeforeLastSpace(u"look"), u"");
    EXPECT_TRUE(EndsWithNoCase(u"Look", u"OOK"));
    EXPECT_FALSE(EndsWithNoCase(u"ok", u"look"));
    EXPECT_FALSE(TextMatchesMode(u"look", u"look", u"AllEntries"));
    EXPECT_FALSE(IsReportableFinePOS("VT31x"));
    EXPECT_TRUE(IsReportableFinePOS("VT3"));
}

}  // namespace
}  // namespace pennaro::browse::testing
