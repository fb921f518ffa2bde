#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/ej/browse/LookupResultKey.h"
#include "engine/ej/browse/tests/TableUserEntry.h"

namespace pennaro::browse {
namespace {

using testing::MakeTableEntry;
using testing::TableUserEntry;

// A verb user entry with every field that the order reads filled.
ComPtr<TableUserEntry> Verb() {
    ComPtr<TableUserEntry> e = MakeTableEntry();
    e->texts = {{u"SourcePartOfSpeech", u"Verb"},
                {u"SourceSubPartOfSpeech", u"Transitive"},
                {u"TranslationPartOfSpeech", u"Verb"},
                {u"TranslationSubPartOfSpeech", u""}};
    e->sourceInflections = {{u"Infinitive", u"run"}, {u"Past", u"ran"}};
    e->translationInflections = {{u"Verb Base Form", u"走る"}};
    e->slots = {{u"1", {u"human"}}, {u"2", {u"place", u"time"}}};
    e->postpositions[0] = u"を";
    e->postpositions[1] = u"に";
    return e;
}

LookupResultKey KeyOf(std::uint16_t dictionary, std::int32_t identifier,
                      IUnknown* entry = nullptr) {
    LookupResultKey key;
    key.dictionaryNumber = dictionary;
    key.entryIdentifier = identifier;
    key.userEntry = entry;
    return key;
}

// Neither orders before the other.
bool Same(const LookupResultKey& a, const LookupResultKey& b) {
    return !(a < b) && !(b < a);
}

TEST(LookupResultKeyTest, DictionariesOrderByNumberAlone) {
    ComPtr<TableUserEntry> late = Verb();
    late->texts[u"SourcePartOfSpeech"] = u"Adverb";  // would order first by content
    const LookupResultKey system = KeyOf(3, 999999);
    const LookupResultKey user = KeyOf(10005, -5, late.Get());
    EXPECT_TRUE(system < user);
    EXPECT_FALSE(user < system);
    // A key of a system dictionary never reads an entry: there is none.
    EXPECT_TRUE(Same(KeyOf(3, 7), KeyOf(3, 7)));
}

TEST(LookupResultKeyTest, OtherDictionariesOrderBySignedIdentifier) {
    EXPECT_TRUE(KeyOf(30001, -1) < KeyOf(30001, 1));
    EXPECT_FALSE(KeyOf(30001, 1) < KeyOf(30001, -1));
    EXPECT_TRUE(KeyOf(9999, -2147483647 - 1) < KeyOf(9999, 0));
    EXPECT_TRUE(KeyOf(3, 5) < KeyOf(4, -5));
}

TEST(LookupResultKeyTest, UserEntriesDifferingOnlyInTheSecondPostpositionAreTwoResults) {
    ComPtr<TableUserEntry> a = Verb(), b = Verb();
    b->postpositions[1] = u"で";
    std::set<LookupResultKey> delivered;
    EXPECT_TRUE(delivered.insert(KeyOf(10005, 0, a.Get())).second);
    EXPECT_TRUE(delivered.insert(KeyOf(10005, 0, b.Get())).second);
    EXPECT_EQ(delivered.size(), 2u);
}

TEST(LookupResultKeyTest, UserEntriesAgreeingInEveryStepAreOneResult) {
    ComPtr<TableUserEntry> a = Verb(), b = Verb();
    b->learningCounts[u"Infinitive"] = 0.75f;
    b->texts[u"SourceInflectionPattern"] = u"Irregular";
    b->texts[u"TranslationInflectionPattern"] = u"Automatic";
    b->texts[u"SourceGender"] = u"Unknown";
    b->sourceInflections[u"Plural"] = u"runs";  // not a verb inflection
    b->slots[u"2"] = {u"place", u"time"};
    std::set<LookupResultKey> delivered;
    EXPECT_TRUE(delivered.insert(KeyOf(10005, 1, a.Get())).second);
    EXPECT_FALSE(delivered.insert(KeyOf(10005, 2, b.Get())).second);  // identifiers play no part
}

TEST(LookupResultKeyTest, EachStepDecides) {
    // One change per row to the second of two equal verbs; `firstIsLess`
    // says which way the pair orders.
    const struct {
        const char* step;
        void (*change)(TableUserEntry&);
        bool firstIsLess;
    } cases[] = {
        {"source part of speech",
         [](TableUserEntry& e) { e.texts[u"SourcePartOfSpeech"] = u"Verbs"; }, true},
        {"source sub-part of speech",
         [](TableUserEntry& e) { e.texts[u"SourceSubPartOfSpeech"] = u"Intransitive"; }, false},
        {"translation part of speech",
         [](TableUserEntry& e) { e.texts[u"TranslationPartOfSpeech"] = u"Noun"; }, false},
        {"translation sub-part of speech",
         [](TableUserEntry& e) { e.texts[u"TranslationSubPartOfSpeech"] = u"Special"; }, true},
        {"source inflection", [](TableUserEntry& e) { e.sourceInflections[u"Past"] = u"rana"; },
         true},
        {"source inflection missing", [](TableUserEntry& e) { e.sourceInflections.erase(u"Past"); },
         false},
        {"translation inflection",
         [](TableUserEntry& e) { e.translationInflections[u"Verb Passive"] = u"走られる"; }, true},
        {"slot 1", [](TableUserEntry& e) { e.slots[u"1"] = {u"animate"}; }, false},
        {"slot 3", [](TableUserEntry& e) { e.slots[u"3"] = {u"vehicle"}; },
         true},  // "automatic" < "vehicle"
        {"preferred", [](TableUserEntry& e) { e.preferred = 1; }, true},
        {"postposition 0", [](TableUserEntry& e) { e.postpositions[0] = u"が"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ComPtr<TableUserEntry> first = Verb(), second = Verb();
        c.change(*second);
        EXPECT_EQ(CompareUserEntries(first.Get(), second.Get()), c.firstIsLess);
        EXPECT_EQ(CompareUserEntries(second.Get(), first.Get()), !c.firstIsLess);
    }
}

TEST(LookupResultKeyTest, PartsOfSpeechOrderAsTexts) {
    const struct {
        std::u16string_view smaller, larger;
    } cases[] = {
        {u"Verb", u"Verbs"}, {u"Noun", u"Verb"}, {u"", u"Noun"}, {u"Adverb", u"Adverb\u00e9"}};
    for (const auto& c : cases) {
        ComPtr<TableUserEntry> a = Verb(), b = Verb();
        a->texts[u"SourcePartOfSpeech"] = std::u16string(c.smaller);
        b->texts[u"SourcePartOfSpeech"] = std::u16string(c.larger);
        EXPECT_TRUE(CompareUserEntries(a.Get(), b.Get()));
        EXPECT_FALSE(CompareUserEntries(b.Get(), a.Get()));
    }
}

TEST(LookupResultKeyTest, AnEmptySlotEqualsAnAutomaticOne) {
    ComPtr<TableUserEntry> a = Verb(), b = Verb();
    a->slots.erase(u"2");
    b->slots[u"2"] = {u"automatic"};
    EXPECT_TRUE(Same(KeyOf(10005, 0, a.Get()), KeyOf(10005, 0, b.Get())));
}

TEST(LookupResultKeyTest, UnreadableInflectionsCountAsEmpty) {
    ComPtr<TableUserEntry> a = Verb(), b = Verb();
    a->failing.insert(u"SourceInflection:Past");
    b->sourceInflections.erase(u"Past");
    EXPECT_TRUE(Same(KeyOf(10005, 0, a.Get()), KeyOf(10005, 0, b.Get())));
}

TEST(LookupResultKeyTest, OtherFailuresReachTheCaller) {
    const struct {
        const char16_t* failing;
        HRESULT expected;
    } cases[] = {{u"SourcePartOfSpeech", E_FAIL},
                 {u"SemanticSlot:3", E_FAIL},
                 {u"PreferredPOS", E_FAIL},
                 {u"Postposition", E_FAIL}};
    for (const auto& c : cases) {
        ComPtr<TableUserEntry> a = Verb(), b = Verb();
        b->failing.insert(c.failing);
        try {
            CompareUserEntries(a.Get(), b.Get());
            ADD_FAILURE() << "no failure";
        } catch (long hr) {
            EXPECT_EQ(hr, c.expected);
        }
    }
    // An object that is no user entry.
    ComPtr<TableUserEntry> a = Verb();
    try {
        (void)(KeyOf(10005, 0, a.Get()) < KeyOf(10005, 0, nullptr));
        ADD_FAILURE() << "no failure";
    } catch (long hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
}

TEST(LookupResultKeyTest, AnEntryWithoutPostpositionsOrdersFirstWhenAllElseAgrees) {
    ComPtr<TableUserEntry> with = Verb();
    ComPtr<testing::TableUserEntryWithoutPostpositions> without =
        MakeTableEntry<testing::TableUserEntryWithoutPostpositions>();
    without->texts = with->texts;
    without->sourceInflections = with->sourceInflections;
    without->translationInflections = with->translationInflections;
    without->slots = with->slots;
    EXPECT_TRUE(CompareUserEntries(without.Get(), with.Get()));
    EXPECT_FALSE(CompareUserEntries(with.Get(), without.Get()));
}

// Random verbs over small value sets, so that many entries agree in every
// step; a quarter lack the postposition interface.
ComPtr<TableUserEntry> RandomEntry(std::mt19937& random) {
    auto pick = [&](std::initializer_list<const char16_t*> values) {
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return std::u16string(*(values.begin() + d(random)));
    };
    ComPtr<TableUserEntry> e =
        random() % 4 == 0
            ? ComPtr<TableUserEntry>(MakeTableEntry<testing::TableUserEntryWithoutPostpositions>())
            : MakeTableEntry();
    e->texts[u"SourcePartOfSpeech"] = u"Verb";
    e->texts[u"SourceSubPartOfSpeech"] = pick({u"Transitive", u"Intransitive"});
    e->texts[u"TranslationPartOfSpeech"] = u"Verb";
    e->sourceInflections[u"Infinitive"] = pick({u"", u"a"});
    e->translationInflections[u"Verb Base Form"] = u"b";
    const std::u16string slot = pick({u"", u"automatic", u"human"});
    if (!slot.empty()) e->slots[u"1"] = {slot};
    e->preferred = static_cast<LONG>(random() % 3);  // 2 is as true as 1
    e->postpositions[0] = pick({u"", u"を"});
    return e;
}

TEST(LookupResultKeyTest, TheOrderIsAStrictWeakOrder) {
    std::mt19937 random(105);
    constexpr std::size_t kEntries = 64;
    std::vector<ComPtr<TableUserEntry>> entries;
    for (std::size_t i = 0; i < kEntries; ++i) entries.push_back(RandomEntry(random));
    bool less[kEntries][kEntries];
    for (std::size_t i = 0; i < kEntries; ++i) {
        for (std::size_t j = 0; j < kEntries; ++j) {
            less[i][j] = KeyOf(10005, 0, entries[i].Get()) < KeyOf(10005, 0, entries[j].Get());
        }
    }
    std::size_t equalPairs = 0;
    for (std::size_t i = 0; i < kEntries; ++i) {
        ASSERT_FALSE(less[i][i]) << i;
        for (std::size_t j = 0; j < kEntries; ++j) {
            ASSERT_FALSE(less[i][j] && less[j][i]) << i << " " << j;
            const bool equal = !less[i][j] && !less[j][i];
            if (equal && i != j) ++equalPairs;
            for (std::size_t k = 0; k < kEntries; ++k) {
                if (less[i][j] && less[j][k]) {
                    ASSERT_TRUE(less[i][k]) << i << " " << j << " " << k;
                }
                const bool equalJK = !less[j][k] && !less[k][j];
                if (equal && equalJK) {
                    ASSERT_FALSE(less[i][k] || less[k][i]) << i << " " << j << " " << k;
                }
            }
        }
    }
    EXPECT_GT(equalPairs, 0u);  // the sets are small enough to meet equal entries
}

TEST(LookupResultKeyTest, JoinedAtomsAndTextComparison) {
    EXPECT_EQ(JoinSemanticAtoms({}), u"automatic");
    EXPECT_EQ(JoinSemanticAtoms({u"human"}), u"human");
    EXPECT_EQ(JoinSemanticAtoms({u"human", u"place", u""}), u"human place ");

    const struct {
        std::u16string_view s, t;
        bool differ, less;
    } cases[] = {
        {u"", u"", false, false},       {u"a", u"b", true, true},
        {u"b", u"a", true, false},      {u"a", u"ab", true, true},
        {u"ab", u"a", true, false},     {u"Verb", u"Verb", false, false},
        {u"\uffff", u"a", true, false}, {u"a", u"\u00e9", true, true},
    };
    for (const auto& c : cases) {
        const TextComparison r = CompareWideTexts(c.s, c.t);
        EXPECT_EQ(r.differ, c.differ);
        if (c.differ) {
            EXPECT_EQ(r.less, c.less);
        }
    }
}

}  // namespace
}  // namespace pennaro::browse
