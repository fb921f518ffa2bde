// The lookup result entry over an in-memory dictionary: inflections, parts of
// speech, semantic slots and learning counts as a client reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lookup/ChoicePredicates.h"
#include "engine/ej/userdict/SemanticCategories.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::browse::testing {
namespace {

using R = IDictionaryLookupResultEntry;

int JapaneseCategory(const char* name) {
    const char* const* names = JapaneseCategoryNames();
    for (int i = 0; names[i]; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    ADD_FAILURE() << name;
    return -1;
}

class LookupResultEntry : public ::testing::Test {
  protected:
    FinePOS_EX Add(const char* headword, const char* category, const char* code, const char* field1 = "") {
        FinePOS_EX fp = dictionary.AddEntry(headword).AddFinePOS();
        fp.SetPOS(CategoryCodeOfName(category));
        FeatureStrings strings;
        std::strcpy(strings.Field(0), code);
        std::strcpy(strings.Field(1), field1);
        fp.SetFeatureStrings(strings);
        return fp;
    }
    Paraphrase_EX Translate(const FinePOS_EX& fp, const std::string& target, const char* japanese = "N") {
        Paraphrase_EX pp = fp.AddParaphrase();
        pp.SetTargetText(target);
        pp.SetTargetPOS(JapaneseCategory(japanese));
        return pp;
    }
    ComPtr<IDispatch> Result(const FinePOS_EX& fp, const Paraphrase_EX& pp) {
        auto made = CreateLookupResultEntry(nullptr, fp, pp, dictionary);
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? nullptr : made.front();
    }
    ComPtr<IDispatch> ResultOf(const FinePOS_EX& fp) { return Result(fp, fp.GetParaphrases().Current()); }
    EntryLearning* Learning() { return dictionary.GetLearningInterface(true); }

    Dictionary_EX dictionary = MakeTemporaryDictionary();
};

TEST_F(LookupResultEntry, SourceInflectionsByPartOfSpeech) {
    FinePOS_EX mouse = Add("mouse", "N", "SSSC");
    Translate(mouse, "nezumi");
    Add("mice", "N", "PPPC").SetCFLeader(mouse);
    FinePOS_EX go = Add("go", "VI01", "P1I0");
    Translate(go, "{行}k-", "VCik");
    Add("went", "VI01", "C2_0").SetCFLeader(go);
    FinePOS_EX hidden = Add("goed", "VI01", "C2_0");
    hidden.SetCFLeader(go);
    hidden.SetMarkB1(true);  // the dictionary suppresses it
    FinePOS_EX big = Add("big", "ADJ", "");
    Translate(big, "{大き}-", "ADJ");
    Add("bigger", "ADJ", "C").SetCFLeader(big);

    struct Row {
        FinePOS_EX* fp;
        std::u16string name;
        Words forms;
    } rows[] = {
        {&mouse, u"Plural", {u"mice"}},
        {&mouse, u"Singular", {u"mouse"}},
        {&mouse, u"Past", {}},
        {&mouse, u"Match Any Inflection", {u"mouse", u"mice"}},
        {&go, u"Plural", {}},
        {&go, u"Past", {u"went"}},  // the suppressed form is left out
        {&go, u"Infinitive", {u"go"}},
        {&go, u"Nonesuch", {}},
        {&big, u"Adjective Comparitive", {}},
        {&big, u"Adjective Base Form", {u"big", u"bigger"}},
    };
    for (const Row& r : rows) {
        const auto result = ResultOf(*r.fp);
        EXPECT_EQ(ListOf<R>(result.Get(), &R::get_SourceInflection, r.name), r.forms)
            << std::string(r.name.begin(), r.name.end());
    }
}

TEST_F(LookupResultEntry, TranslationInflectionsAndPatterns) {
    FinePOS_EX write = Add("write", "VT01", "P1I0");
    Translate(write, test::Sjis("{書}k-"), "VCk");
    FinePOS_EX book = Add("book", "N", "SSSC");
    Translate(book, test::Sjis("{本}"), "N");
    const auto verb = ResultOf(write);
    EXPECT_EQ(ListOf<R>(verb.Get(), &R::get_TranslationInflection, u"Verb TE Form"), Words{u"書いて"});
    EXPECT_EQ(ListOf<R>(verb.Get(), &R::get_TranslationInflection, u"Verb Base Form"), Words{u"書く"});
    EXPECT_EQ(ListOf<R>(verb.Get(), &R::get_TranslationInflection, u"Nonesuch"), Words{u"書く"});
    EXPECT_EQ(TextOf<R>(verb.Get(), &R::get_TranslationInflectionPattern), u"書いた");
    const auto noun = ResultOf(book);
    EXPECT_EQ(TextOf<R>(noun.Get(), &R::get_TranslationInflectionPattern), u"Unknown");
    for (const auto& result : {verb, noun}) {
        EXPECT_EQ(TextOf<R>(result.Get(), &R::get_TranslationPartOfSpeech),
                  TextOf<R>(result.Get(), &R::get_SourcePartOfSpeech));
        EXPECT_EQ(TextOf<R>(result.Get(), &R::get_TranslationSubPartOfSpeech),
                  TextOf<R>(result.Get(), &R::get_SourceSubPartOfSpeech));
        EXPECT_EQ(TextOf<R>(result.Get(), &R::get_SourceGender), u"Unknown");
        EXPECT_EQ(NamedTextOf<R>(result.Get(), &R::get_MiscelaneousAttribute, u"any"), u"");
    }
    EXPECT_EQ(TextOf<R>(verb.Get(), &R::get_SourcePartOfSpeech), u"Verb");
    EXPECT_EQ(TextOf<R>(verb.Get(), &R::get_SourceSubPartOfSpeech), u"Transitive");
    FinePOS_EX over = Add("over", "PREP", "", "0001");
    Translate(over, "ue");
    EXPECT_EQ(TextOf<R>(ResultOf(over).Get(), &R::get_SourceSubPartOfSpeech), u"Adjectivish");
}

TEST_F(LookupResultEntry, LaterSlotsNeedTheEarlierOnes) {
    const std::vector<std::uint16_t> animate = LookupSemanticLabel("animate");
    const std::vector<std::uint16_t> human = LookupSemanticLabel("human");
    const std::set<std::u16string> humanNames = SemanticCategoryNames(human);
    const Words humanAtoms(humanNames.begin(), humanNames.end());
    const std::set<std::u16string> animateNames = SemanticCategoryNames(animate);
    const Words animateAtoms(animateNames.begin(), animateNames.end());
    ASSERT_FALSE(humanAtoms.empty());
    auto record = [](const std::vector<std::uint16_t>& codes) {
        SemanticSlot slot;
        for (std::size_t i = 0; i < codes.size() && i < 10; ++i) slot.atoms[i] = static_cast<std::int16_t>(codes[i]);
        return slot;
    };
    FinePOS_EX see = Add("see", "VT01", "P1I0");
    Paraphrase_EX pp = Translate(see, "mi", "VV");
    struct Row {
        SemanticSlots slots;
        Words first, second, third;
    } rows[] = {
        {{SemanticSlot{}, record(human), record(human)}, {}, {}, {}},
        {{record(animate), record(human), SemanticSlot{}}, animateAtoms, humanAtoms, {}},
        {{record(human), SemanticSlot{}, record(human)}, humanAtoms, {}, {}},
    };
    for (const Row& r : rows) {
        pp.SetSemanticSlots(r.slots);
        const auto result = Result(see, pp);
        EXPECT_EQ(ListOf<R>(result.Get(), &R::get_SemanticSlot, u"1"), r.first);
        EXPECT_EQ(ListOf<R>(result.Get(), &R::get_SemanticSlot, u"2"), r.second);
        EXPECT_EQ(ListOf<R>(result.Get(), &R::get_SemanticSlot, u"3"), r.third);
        EXPECT_EQ(ListOf<R>(result.Get(), &R::get_SemanticSlot, u"4"), Words{});
    }
}

TEST_F(LookupResultEntry, DefaultCountsFromTheTwoWeights) {
    const struct {
        std::int16_t paraphrase, finePOS;
        float expected;
    } rows[] = {{16384, 0, 0.5f}, {-32768, -32768, -1.0f}, {0, 0, 0.0f}, {-16384, 0, -0.5f}};
    for (const auto& r : rows) {
        FinePOS_EX fp = Add("word", "N", "");
        fp.SetFinePOSWeight(r.finePOS);
        Translate(fp, "kotoba").SetParaphraseWeight(r.paraphrase);
        EXPECT_FLOAT_EQ(CountOf(ResultOf(fp).Get(), u"Singular", true), r.expected) << r.paraphrase;
    }
}

TEST_F(LookupResultEntry, PutsStoreTheLearnedDifference) {
    FinePOS_EX fp = Add("word", "N", "");
    const Paraphrase_EX pp = Translate(fp, "kotoba");
    pp.SetParaphraseWeight(16384);  // default 0.5, linear 0.25
    const auto result = Result(fp, pp);
    const struct {
        float put, stored, read;
    } rows[] = {{1.0f, 1.0f, 1.0f}, {0.0f, -0.2f, 0.0f}, {-1.0f, -1.0f, -1.0f}, {0.5f, 0.0f, 0.5f}};
    for (const auto& r : rows) {
        ASSERT_EQ(PutCount(result.Get(), u"Singular", r.put), S_OK) << r.put;
        float t = -9.0f;
        ASSERT_TRUE(Learning()->GetLearned(fp, pp, &t));
        EXPECT_NEAR(t, r.stored, 1e-6) << r.put;
        EXPECT_NEAR(CountOf(result.Get(), u"Singular"), r.read, 1e-6) << r.put;
    }
    EXPECT_EQ(PutCount(result.Get(), u"Singular", 1.5f), E_INVALIDARG);
    EXPECT_EQ(PutCount(result.Get(), u"Singular", -1.0001f), E_INVALIDARG);
    EXPECT_EQ(PutCount(result.Get(), u"Singular", std::nanf("")), E_INVALIDARG);
    EXPECT_NEAR(CountOf(result.Get(), u"Singular"), 0.5f, 1e-6);  // the refused puts changed nothing
}

TEST_F(LookupResultEntry, ResetGoesBackToTheDefaultUnlessBlockedOrOnTop) {
    const struct {
        bool paraphraseBlocked, finePOSBlocked;
        int preference;
        float afterReset;
    } rows[] = {{false, false, 0, 0.5f}, {true, false, 0, -1.0f}, {false, true, 0, -1.0f},
                {false, false, 4, 1.0f}, {true, false, 4, -1.0f}};
    for (const auto& r : rows) {
        FinePOS_EX fp = Add("word", "N", "");
        fp.SetMarkB0(r.finePOSBlocked);
        fp.SetVariantCode(r.preference);
        Paraphrase_EX pp = Translate(fp, "kotoba");
        pp.SetParaphraseWeight(16384);
        pp.SetParaphraseMark(r.paraphraseBlocked);
        const auto result = Result(fp, pp);
        ASSERT_EQ(PutCount(result.Get(), u"Singular", 0.2f), S_OK);
        EXPECT_NEAR(CountOf(result.Get(), u"Singular"), 0.2f, 1e-6);
        ASSERT_EQ(ResetCount(result.Get(), u"Singular"), S_OK);
        EXPECT_FLOAT_EQ(CountOf(result.Get(), u"Singular"), r.afterReset)
            << r.paraphraseBlocked << r.finePOSBlocked << r.preference;
    }
}

// A count of -1 switches the translation off for translation too, and a
// reset switches it on again; each change reaches the broadcast with the
// entry as both old and new.
TEST_F(LookupResultEntry, MinusOneSuppressesTheTranslationAndEachChangeIsBroadcast) {
    FinePOS_EX fp = Add("word", "N", "");
    const Paraphrase_EX pp = Translate(fp, "kotoba");
    const auto result = Result(fp, pp);
    std::vector<std::pair<IDispatch*, IDispatch*>> told;
    const auto old = SetDictionaryChangeReceiver([&](std::u16string_view, IDispatch* a, IDispatch* b) {
        told.emplace_back(a, b);
    });
    ASSERT_EQ(PutCount(result.Get(), u"Singular", -1.0f), S_OK);
    EXPECT_TRUE(IsSuppressed(fp, pp, Learning()));
    EXPECT_FLOAT_EQ(CountOf(result.Get(), u"Singular"), -1.0f);
    ASSERT_EQ(ResetCount(result.Get(), u"Singular"), S_OK);
    EXPECT_FALSE(IsSuppressed(fp, pp, Learning()));
    EXPECT_EQ(PutCount(result.Get(), u"Singular", 2.0f), E_INVALIDARG);  // refused: nobody told
    SetDictionaryChangeReceiver(old);
    ASSERT_EQ(told.size(), 2u);
    const ComPtr<IDictionaryLookupResultEntry> face = Face<IDictionaryLookupResultEntry>(result.Get());
    for (const auto& [a, b] : told) {
        EXPECT_EQ(a, static_cast<IDispatch*>(face.Get()));
        EXPECT_EQ(b, a);
    }
}

TEST_F(LookupResultEntry, NullResultPointersWriteNothing) {
    FinePOS_EX fp = Add("word", "N", "");
    Translate(fp, "kotoba");
    const auto result = ResultOf(fp);
    auto entry = Face<IDictionaryLookupResultEntry>(result.Get());
    auto learning = Face<IDictionaryLookupResultEntry_LearningData>(result.Get());
    const Bstr name(u"Singular");
    const HRESULT answers[] = {
        entry->get_dictionaryName(nullptr),
        entry->get_SourcePartOfSpeech(nullptr),
        entry->get_SourceSubPartOfSpeech(nullptr),
        entry->get_SourceInflection(name.Get(), nullptr),
        entry->get_SourceInflectionPattern(nullptr),
        entry->get_SourceGender(nullptr),
        entry->get_SourceDialect(nullptr),
        entry->get_TranslationPartOfSpeech(nullptr),
        entry->get_TranslationSubPartOfSpeech(nullptr),
        entry->get_TranslationInflection(name.Get(), nullptr),
        entry->get_TranslationInflectionPattern(nullptr),
        entry->get_TranslationGender(nullptr),
        entry->get_TranslationDialect(nullptr),
        entry->get_SemanticSlot(name.Get(), nullptr),
        entry->get_MiscelaneousAttribute(name.Get(), nullptr),
        learning->get_DefaultLearningCount(name.Get(), nullptr),
        learning->get_LearningCount(name.Get(), nullptr),
    };
    for (HRESULT hr : answers) EXPECT_EQ(hr, E_POINTER);
}

TEST_F(LookupResultEntry, InterfaceIdentities) {
    FinePOS_EX fp = Add("word", "N", "");
    Translate(fp, "kotoba");
    const auto result = ResultOf(fp);
    ComPtr<IUnknown> unknown, dispatch, entry, learning, user;
    ASSERT_EQ(result->QueryInterface(IID_IUnknown, unknown.AsOutVoid()), S_OK);
    ASSERT_EQ(result->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    ASSERT_EQ(result->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid()), S_OK);
    ASSERT_EQ(result->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid()), S_OK);
    EXPECT_EQ(unknown.Get(), dispatch.Get());
    EXPECT_EQ(unknown.Get(), entry.Get());
    EXPECT_NE(unknown.Get(), learning.Get());
    EXPECT_EQ(result->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(result->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // A result of a dictionary the preferences do not name has no name.
    EXPECT_EQ(TextOf<R>(result.Get(), &R::get_dictionaryName), u"");
}

}  // namespace
}  // namespace pennaro::browse::testing
