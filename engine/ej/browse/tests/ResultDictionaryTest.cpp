// Lookup results over the dictionaries a preference set opens: the names
// they report, the user-dictionary results and their clones, and use from
// several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/com/AutomationText.h"

namespace pennaro::browse::testing {
namespace {

using R = IDictionaryLookupResultEntry;
using U = IDictionaryLookupResultEntry_UDEntry_EJ;

class ResultDictionary : public BrowsingFixture {
  protected:
    void SetUp() override {
        BrowsingFixture::SetUp();
        handle_ = Handle();
        const auto& dictionaries = handle_->Record()->options.dictionaries;
        ASSERT_EQ(dictionaries.size(), 3u);
        main_ = dictionaries[0];
        other_ = dictionaries[1];
        user_ = dictionaries[2];
    }
    ComPtr<IDispatch> ResultOf(const Dictionary_EX& d, const FinePOS_EX& fp) {
        auto made = CreateLookupResultEntry(handle_, fp, FirstParaphrase(fp), d);
        return made.empty() ? nullptr : made.front();
    }
    ComPtr<IDispatch> UserResult(const std::string& word) { return ResultOf(user_, FinePOSOf(user_, word)); }

    PreferencesHandle handle_;
    Dictionary_EX main_, other_, user_;
};

TEST_F(ResultDictionary, NamesAsThePreferencesListThem) {
    Dictionary_EX unlisted = MakeTemporaryDictionary();
    FinePOS_EX loose = unlisted.AddEntry("loose").AddFinePOS();
    loose.AddParaphrase().SetTargetText("yurui");
    const struct {
        const char* what;
        Dictionary_EX dictionary;
        FinePOS_EX fp;
        std::u16string name;
    } rows[] = {
        {"main", main_, FinePOSOf(main_, "mouse", "N"), kMainLocation},
        {"other built-in", other_, FinePOSOf(other_, "zebra"), u"builtin://Quillon E to J Extended Dictionary.sdej"},
        {"user", user_, FinePOSOf(user_, "mouse"), kUserLocation},
        {"unlisted number", unlisted, loose, u""},
    };
    for (const auto& r : rows) {
        const auto result = ResultOf(r.dictionary, r.fp);
        ASSERT_TRUE(result) << r.what;
        ComPtr<R> face = Face<R>(result.Get());
        Bstr name;
        ASSERT_EQ(face->get_dictionaryName(&name), S_OK) << r.what;
        EXPECT_EQ(name.View(), r.name) << r.what;
    }
}

TEST_F(ResultDictionary, InflectionsOfTheMainDictionary) {
    const auto mouse = ResultOf(main_, FinePOSOf(main_, "mouse", "N"));
    const Words plural = ListOf<R>(mouse.Get(), &R::get_SourceInflection, u"Plural");
    EXPECT_NE(std::find(plural.begin(), plural.end(), u"mice"), plural.end());
    const auto look = ResultOf(main_, FinePOSOf(main_, "look", "V"));
    EXPECT_EQ(ListOf<R>(look.Get(), &R::get_SourceInflection, u"Plural"), Words{});
    const Words past = ListOf<R>(look.Get(), &R::get_SourceInflection, u"Past");
    EXPECT_NE(std::find(past.begin(), past.end(), u"looked"), past.end());
    EXPECT_EQ(TextOf<R>(look.Get(), &R::get_SourcePartOfSpeech), u"Verb");
}

TEST_F(ResultDictionary, UserResultsAnswerTheirStoredEntryAndRefuseEveryPut) {
    const auto glimp = UserResult("glimp");
    ASSERT_TRUE(glimp);
    EXPECT_EQ(TextOf<U>(glimp.Get(), &U::get_SourcePartOfSpeech), u"Verb");
    EXPECT_EQ(TextOf<R>(glimp.Get(), &R::get_SourcePartOfSpeech), u"Verb");
    EXPECT_EQ(TextOf<R>(glimp.Get(), &R::get_SourceSubPartOfSpeech), u"Intransitive");
    EXPECT_EQ(TextOf<U>(glimp.Get(), &U::get_SourceGender), u"Unknown");
    EXPECT_EQ(TextOf<R>(glimp.Get(), &R::get_SourceGender), u"Unknown");
    EXPECT_EQ(NamedTextOf<U>(glimp.Get(), &U::get_SourceInflection, u"3rd Person"), u"glimps");
    EXPECT_EQ(NamedTextOf<U>(glimp.Get(), &U::get_TranslationInflection, u"Verb Base Form"), u"ちらりと見る");
    EXPECT_EQ(NamedTextOf<U>(glimp.Get(), &U::get_TranslationInflection, u"Verb Negative"),
              ListOf<R>(glimp.Get(), &R::get_TranslationInflection, u"Verb Negative").front());
    EXPECT_EQ(TextOf<R>(glimp.Get(), &R::get_dictionaryName), kUserLocation);

    auto face = Face<U>(glimp.Get());
    const Bstr text(u"Noun"), name(u"Past");
    Variant atoms;
    MakeBstrArrayVariant(nullptr, 0, &atoms);
    const HRESULT puts[] = {
        face->put_SourcePartOfSpeech(text.Get()),          face->put_SourceSubPartOfSpeech(text.Get()),
        face->put_SourceInflection(name.Get(), text.Get()), face->put_SourceInflectionPattern(text.Get()),
        face->put_SourceGender(text.Get()),                face->put_SourceDialect(text.Get()),
        face->put_TranslationPartOfSpeech(text.Get()),     face->put_TranslationSubPartOfSpeech(text.Get()),
        face->put_TranslationInflection(name.Get(), text.Get()),
        face->put_TranslationInflectionPattern(text.Get()), face->put_TranslationGender(text.Get()),
        face->put_TranslationDialect(text.Get()),          face->put_SemanticSlot(name.Get(), atoms),
        face->put_MiscelaneousAttribute(name.Get(), text.Get()), face->put_PreferredPOS(1),
        face->put_Postposition(0, text.Get()),
    };
    for (HRESULT hr : puts) EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(TextOf<U>(glimp.Get(), &U::get_SourcePartOfSpeech), u"Verb");

    ComPtr<IDispatch> clone;
    ASSERT_EQ(face->Clone(&clone), S_OK);
    auto cloneFace = Face<U>(clone.Get());
    EXPECT_EQ(cloneFace->put_SourcePartOfSpeech(text.Get()), S_OK);
    EXPECT_EQ(cloneFace->put_PreferredPOS(1), S_OK);
    EXPECT_EQ(cloneFace->put_SemanticSlot(name.Get(), atoms), S_OK);
    EXPECT_EQ(TextOf<U>(clone.Get(), &U::get_SourcePartOfSpeech), u"Noun");
    EXPECT_EQ(TextOf<U>(glimp.Get(), &U::get_SourcePartOfSpeech), u"Verb");
}

TEST_F(ResultDictionary, UserResultFaces) {
    const auto mouse = UserResult("mouse");
    ComPtr<IUnknown> unknown, dispatch, user, userEJ, entry, learning;
    ASSERT_EQ(mouse->QueryInterface(IID_IUnknown, unknown.AsOutVoid()), S_OK);
    ASSERT_EQ(mouse->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    ASSERT_EQ(mouse->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid()), S_OK);
    ASSERT_EQ(mouse->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, userEJ.AsOutVoid()), S_OK);
    ASSERT_EQ(mouse->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid()), S_OK);
    ASSERT_EQ(mouse->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid()), S_OK);
    EXPECT_EQ(unknown.Get(), dispatch.Get());
    EXPECT_EQ(dispatch.Get(), user.Get());
    EXPECT_EQ(user.Get(), userEJ.Get());
    EXPECT_NE(dispatch.Get(), entry.Get());
    EXPECT_NE(dispatch.Get(), learning.Get());
    EXPECT_NE(entry.Get(), learning.Get());
    EXPECT_EQ(NamedTextOf<U>(mouse.Get(), &U::get_SourceInflection, u"Plural"), u"mice");
    EXPECT_EQ(ListOf<R>(mouse.Get(), &R::get_SemanticSlot, u"1"), Words{});
}

// What the dictionary learned about one form travels with a clone (its
// learned value, not the count it shows); the other forms carry none.
TEST_F(ResultDictionary, ClonesCarryWhatWasLearned) {
    auto* learning = user_.GetLearningInterface(true);
    ASSERT_NE(learning, nullptr);
    const FinePOS_EX third = FinePOSOf(user_, "glimps");
    learning->SetLearned(third, FirstParaphrase(third), 0.5f);
    const auto glimp = UserResult("glimp");
    ComPtr<IDispatch> clone, cloneOfClone;
    ASSERT_EQ(Face<U>(glimp.Get())->Clone(&clone), S_OK);
    ASSERT_EQ(Face<U>(clone.Get())->Clone(&cloneOfClone), S_OK);
    for (const auto& copy : {clone, cloneOfClone}) {
        const auto counts = UDStandaloneEntry::FromUnknown(copy.Get())->LearningCounts();
        EXPECT_EQ(counts, (std::map<std::u16string, float>{{u"3rd Person", 0.5f}}));
        EXPECT_EQ(CountOf(copy.Get(), u"3rd Person"), 0.5f);
        EXPECT_EQ(CountOf(copy.Get(), u"Past"), 0.0f);
    }
    // A clone of an entry nothing was learned about carries nothing.
    ComPtr<IDispatch> mouseClone;
    ASSERT_EQ(Face<U>(UserResult("mouse").Get())->Clone(&mouseClone), S_OK);
    EXPECT_TRUE(UDStandaloneEntry::FromUnknown(mouseClone.Get())->LearningCounts().empty());
}

// Eight threads read names and counts, put counts and clone, on results
// they share.
TEST_F(ResultDictionary, EightThreadsAtOnce) {
    const std::vector<ComPtr<IDispatch>> results = {ResultOf(main_, FinePOSOf(main_, "mouse", "N")),
                                                    ResultOf(other_, FinePOSOf(other_, "zebra")),
                                                    UserResult("mouse"), UserResult("glimp")};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                IDispatch* result = results[(t + round) % results.size()].Get();
                ComPtr<R> entry;
                ComPtr<IDictionaryLookupResultEntry_LearningData> learn;
                if (FAILED(result->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid())) ||
                    FAILED(result->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learn.AsOutVoid()))) {
                    ++failures;
                    continue;
                }
                Bstr name;
                FLOAT count = 0;
                const Bstr form(u"Singular");
                if (entry->get_dictionaryName(&name) != S_OK || name.Length() == 0) ++failures;
                if (learn->get_LearningCount(form.Get(), &count) != S_OK) ++failures;
                if (round % 10 == t % 10 && learn->put_LearningCount(form.Get(), 0.25f * (t % 4)) != S_OK) ++failures;
                ComPtr<U> user;
                if (SUCCEEDED(result->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, user.AsOutVoid()))) {
                    ComPtr<IDispatch> clone;
                    if (user->Clone(&clone) != S_OK || !clone) ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace pennaro::browse::testing
