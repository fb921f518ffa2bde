#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/UserEntrySource.h"
#include "engine/ej/browse/tests/TableUserEntry.h"

namespace pennaro::browse {
namespace {

using testing::MakeTableEntry;
using testing::TableUserEntry;
using Strings = std::vector<std::u16string>;

HRESULT FailureOf(const std::function<void()>& read) {
    try {
        read();
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    }
}

TEST(UserEntrySourceTest, AnObjectWithoutTheInterfaceRefusesEveryRead) {
    ComPtr<IDispatch> schema;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema), S_OK);
    for (IUnknown* object :
         {static_cast<IUnknown*>(schema.Get()), static_cast<IUnknown*>(nullptr)}) {
        const UserEntrySource source(object);
        EXPECT_FALSE(source.HasUserEntry());
        const std::function<void()> reads[] = {
            [&] { source.GetSourcePartOfSpeech(); },
            [&] { source.GetTranslationDialect(); },
            [&] { source.GetSourceInflection(u"Singular"); },
            [&] { source.GetSemanticSlot(u"1"); },
            [&] { source.GetPreferredPOS(); },
            [&] { source.GetPostposition(0); },
            [&] { source.InflectionsOf(EntrySide::Source); },
            [&] { source.SemanticSlotsOf(); },
        };
        for (const auto& read : reads) EXPECT_EQ(FailureOf(read), E_NOINTERFACE);
    }
}

TEST(UserEntrySourceTest, ReadsTheGettersAnswers) {
    ComPtr<TableUserEntry> entry = MakeTableEntry();
    entry->texts = {{u"SourcePartOfSpeech", u"Noun"},
                    {u"SourceGender", u"Unknown"},
                    {u"TranslationInflectionPattern", u"Automatic"},
                    {u"colour", u"red"}};
    entry->sourceInflections = {{u"Plural", u"mice"}};
    entry->slots = {{u"1", {u"animate", u"human"}}};
    entry->preferred = 7;
    entry->postpositions[1] = u"に";
    const UserEntrySource source(entry.Get());
    EXPECT_TRUE(source.HasUserEntry());
    EXPECT_TRUE(source.HasPostpositions());
    EXPECT_EQ(source.GetSourcePartOfSpeech(), u"Noun");
    EXPECT_EQ(source.GetSourceGender(), u"Unknown");
    EXPECT_EQ(source.GetTranslationInflectionPattern(), u"Automatic");
    EXPECT_EQ(source.GetSourceSubPartOfSpeech(), u"");  // a null answer reads as empty
    EXPECT_EQ(source.GetSourceInflection(u"Plural"), u"mice");
    EXPECT_EQ(source.GetSourceInflection(u"Singular"), u"");
    EXPECT_EQ(source.GetMiscelaneousAttribute(u"colour"), u"red");
    EXPECT_EQ(source.GetSemanticSlot(u"1"), (Strings{u"animate", u"human"}));
    EXPECT_EQ(source.GetSemanticSlot(u"2"), Strings{});
    EXPECT_TRUE(source.GetPreferredPOS());
    EXPECT_EQ(source.GetPostposition(1), u"に");
    EXPECT_EQ(FailureOf([&] { source.GetPostposition(2); }), E_INVALIDARG);

    entry->failing = {u"TranslationPartOfSpeech", u"SourceInflection:Plural"};
    EXPECT_EQ(FailureOf([&] { source.GetTranslationPartOfSpeech(); }), E_FAIL);
    EXPECT_EQ(FailureOf([&] { source.GetSourceInflection(u"Plural"); }), E_FAIL);
}

TEST(UserEntrySourceTest, PostpositionsNeedTheirOwnInterface) {
    auto entry = MakeTableEntry<testing::TableUserEntryWithoutPostpositions>();
    entry->texts = {{u"SourcePartOfSpeech", u"Verb"}};
    const UserEntrySource source(entry.Get());
    EXPECT_TRUE(source.HasUserEntry());
    EXPECT_FALSE(source.HasPostpositions());
    EXPECT_EQ(source.GetSourcePartOfSpeech(), u"Verb");
    EXPECT_EQ(FailureOf([&] { source.GetPostposition(0); }), E_NOINTERFACE);
}

TEST(UserEntrySourceTest, InflectionsAndSlotsFollowThePartsOfSpeech) {
    ComPtr<TableUserEntry> entry = MakeTableEntry();
    entry->texts = {{u"SourcePartOfSpeech", u"Verb"}, {u"TranslationPartOfSpeech", u"Adjective"}};
    entry->sourceInflections = {{u"Infinitive", u"run"}, {u"Past", u"ran"}, {u"Plural", u"runs"}};
    entry->translationInflections = {{u"Adjective Base Form", u"速い"},
                                     {u"Adjective Past", u"速かった"}};
    entry->slots = {{u"1", {u"human"}}, {u"3", {u"place"}}, {u"4", {u"time"}}};
    entry->failing = {u"SourceInflection:Past", u"SemanticSlot:3"};
    const UserEntrySource source(entry.Get());

    const InflectionTexts english = source.InflectionsOf(EntrySide::Source);
    EXPECT_EQ(english, (InflectionTexts{{u"Infinitive", u"run"},
                                        {u"Past", u""},  // unreadable: empty
                                        {u"Past Participle", u""},
                                        {u"3rd Person", u""},
                                        {u"Present Participle", u""}}));  // no "Plural"
    const InflectionTexts japanese = source.InflectionsOf(EntrySide::Translation);
    EXPECT_EQ(japanese.size(), 6u);  // "Adjective Past" listed twice, kept once
    EXPECT_EQ(japanese.at(u"Adjective Past"), u"速かった");
    EXPECT_EQ(japanese.at(u"Adjective Negative"), u"");

    EXPECT_EQ(source.SemanticSlotsOf(),
              (SemanticSlotAtoms{{u"1", {u"human"}}, {u"2", {}}, {u"3", {}}}));

    entry->texts[u"SourcePartOfSpeech"] = u"Adverb Phrase";
    EXPECT_TRUE(source.InflectionsOf(EntrySide::Source).empty());
    EXPECT_TRUE(source.SemanticSlotsOf().empty());
    entry->failing.insert(u"SourcePartOfSpeech");
    EXPECT_EQ(FailureOf([&] { source.SemanticSlotsOf(); }), E_FAIL);
}

}  // namespace
}  // namespace pennaro::browse
