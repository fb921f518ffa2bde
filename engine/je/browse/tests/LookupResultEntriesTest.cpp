// The entry objects over library records: what each face answers, the
// edits of a user entry, and the translation index bound.
#include <gtest/gtest.h>

#include "engine/common/tests/CheckedCalls.h"
#include "engine/je/browse/DictionaryBrowsingSchema.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro::je::browse {
namespace {

using Names = std::vector<std::u16string>;

TranslationInfo Translation(std::u16string text) {
    TranslationInfo t;
    t.text = std::move(text);
    return t;
}

DictionaryLookupResult Record(std::u16string dictionary, std::u16string headword, std::u16string pos,
                              std::vector<std::u16string> translations) {
    DictionaryLookupResult r;
    r.dictionary = std::move(dictionary);
    r.headword = std::move(headword);
    r.partOfSpeech = std::move(pos);
    for (std::u16string& t : translations) r.translations.push_back(Translation(std::move(t)));
    return r;
}

using ::pennaro::testing::Face;
using ::pennaro::testing::ListOf;
using ::pennaro::testing::TextOf;

DictionaryLookupResult RecordOf(IDispatch* entry) { return GetEntryVendorRecord(entry); }

TEST(JeResultEntries, JoinTranslationsSeparatesWhatFollowsText) {
    const struct {
        std::vector<std::u16string> texts;
        std::u16string joined;
    } rows[] = {{{}, u""},
                {{u"desk"}, u"desk"},
                {{u"desk", u"table"}, u"desk, table"},
                {{u"desk", u"", u"table"}, u"desk, , table"},
                {{u"", u"", u"table"}, u"table"},
                {{u"desk", u""}, u"desk, "}};
    for (const auto& row : rows) {
        std::vector<TranslationInfo> translations;
        for (const std::u16string& t : row.texts) translations.push_back(Translation(t));
        EXPECT_EQ(JoinTranslations(translations), row.joined);
    }
}

TEST(JeResultEntries, ASystemEntryAnswersItsRecordAndUnknownElsewhere) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateSingleEntry(Record(u"S.SDJE", u"机", u"名詞", {u"desk", u"table"}), &made), S_OK);
    auto entry = Face<IDictionaryLookupResultEntry>(made.Get());
    const Bstr any(u"Base Form");
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_dictionaryName(t); }), u"S.SDJE");
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_SourcePartOfSpeech(t); }), u"Noun");
    EXPECT_EQ(ListOf([&](VARIANT* v) { return entry->get_SourceInflection(any.Get(), v); }), Names{u"机"});
    EXPECT_EQ(ListOf([&](VARIANT* v) { return entry->get_TranslationInflection(any.Get(), v); }),
              Names{u"desk, table"});
    EXPECT_EQ(ListOf([&](VARIANT* v) { return entry->get_SemanticSlot(any.Get(), v); }), Names{u""});
    using Getter = HRESULT (IDictionaryLookupResultEntry::*)(BSTR*);
    for (Getter unknown : {&IDictionaryLookupResultEntry::get_SourceSubPartOfSpeech,
                           &IDictionaryLookupResultEntry::get_SourceInflectionPattern,
                           &IDictionaryLookupResultEntry::get_SourceGender,
                           &IDictionaryLookupResultEntry::get_SourceDialect,
                           &IDictionaryLookupResultEntry::get_TranslationPartOfSpeech,
                           &IDictionaryLookupResultEntry::get_TranslationSubPartOfSpeech,
                           &IDictionaryLookupResultEntry::get_TranslationInflectionPattern,
                           &IDictionaryLookupResultEntry::get_TranslationGender,
                           &IDictionaryLookupResultEntry::get_TranslationDialect})
        EXPECT_EQ(TextOf([&](BSTR* t) { return (entry.Get()->*unknown)(t); }), u"Unknown");
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_MiscelaneousAttribute(Bstr(u"登録").Get(), t); }), u"");
    // Only the two faces; a null result pointer writes nothing.
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    EXPECT_EQ(made->QueryInterface(IidOf<IDictionaryLookupResultEntry_UDEntry>(), user.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(entry->get_dictionaryName(nullptr), E_POINTER);
    EXPECT_EQ(RecordOf(made.Get()).translations.size(), 2u);
}

TEST(JeResultEntries, FacesOfAUserEntryAndOneIdentity) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateUDEntry(Record(u"U.MQUJE", u"机", u"名詞", {u"desk"}), &made), S_OK);
    ComPtr<IUnknown> identity, again;
    ASSERT_EQ(made->QueryInterface(IidOf<IUnknown>(), identity.AsOutVoid()), S_OK);
    auto entry = Face<IDictionaryLookupResultEntry>(made.Get());
    ASSERT_EQ(entry->QueryInterface(IidOf<IUnknown>(), again.AsOutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), again.Get());
    EXPECT_EQ(static_cast<IUnknown*>(entry.Get()), identity.Get());
    auto user = Face<IDictionaryLookupResultEntry_UDEntry>(made.Get());
    auto vendor = Face<IDivedezDictionaryLookupResultEntry>(made.Get());
    auto owner = Face<IDictionaryLookupResultOwner>(made.Get());
    ASSERT_TRUE(user && vendor && owner);
    ComPtr<IUnknown> fromUser;
    ASSERT_EQ(user->QueryInterface(IidOf<IUnknown>(), fromUser.AsOutVoid()), S_OK);
    EXPECT_EQ(fromUser.Get(), identity.Get());
    EXPECT_EQ(owner->PeekAtLookupResults(nullptr), E_POINTER);
    ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
    EXPECT_EQ(made->QueryInterface(IidOf<IDictionaryLookupResultEntry_LearningData>(), learning.AsOutVoid()),
              E_NOINTERFACE);
}

TEST(JeResultEntries, AnEmptyUserEntry) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateEmptyUDEntry(&made), S_OK);
    auto entry = Face<IDictionaryLookupResultEntry>(made.Get());
    const Bstr any(u"Base Form");
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_dictionaryName(t); }), u"");
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_SourcePartOfSpeech(t); }), u"");
    EXPECT_EQ(ListOf([&](VARIANT* v) { return entry->get_SourceInflection(any.Get(), v); }), Names{u""});
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_SourceGender(t); }), u"Unknown");
    auto user = Face<IDictionaryLookupResultEntry_UDEntry>(made.Get());
    LONG preferred = 5;
    EXPECT_EQ(user->get_PreferredPOS(&preferred), S_OK);
    EXPECT_EQ(preferred, 0);
    EXPECT_EQ(TextOf([&](BSTR* t) { return user->get_TranslationInflection(any.Get(), t); }), u"");
}

TEST(JeResultEntries, APrefixPutLeavesNoJapaneseNameAndAReadsBackAsSpecialThroughAClone) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateUDEntry(Record(u"U.MQUJE", u"超", u"名詞", {}), &made), S_OK);
    auto user = Face<IDictionaryLookupResultEntry_UDEntry>(made.Get());
    ASSERT_EQ(user->put_SourcePartOfSpeech(Bstr(u"Prefix").Get()), S_OK);
    EXPECT_EQ(TextOf([&](BSTR* t) { return user->get_SourcePartOfSpeech(t); }), u"Prefix");
    EXPECT_EQ(RecordOf(made.Get()).partOfSpeech, u"");
    ComPtr<IDispatch> clone;
    ASSERT_EQ(user->Clone(&clone), S_OK);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.Get(), made.Get());
    auto cloned = Face<IDictionaryLookupResultEntry>(clone.Get());
    EXPECT_EQ(TextOf([&](BSTR* t) { return cloned->get_SourcePartOfSpeech(t); }), u"Special");
    // A name with a Japanese form is stored as that form.
    ASSERT_EQ(user->put_SourcePartOfSpeech(Bstr(u"SahenNoun").Get()), S_OK);
    EXPECT_EQ(RecordOf(made.Get()).partOfSpeech, u"サ変名詞");
    ASSERT_EQ(user->put_SourceInflection(Bstr(u"anything").Get(), Bstr(u"勉強").Get()), S_OK);
    EXPECT_EQ(TextOf([&](BSTR* t) { return user->get_SourceInflection(Bstr(u"x").Get(), t); }), u"勉強");
}

TEST(JeResultEntries, GenderOfAProperNoun) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateUDEntry(Record(u"U.MQUJE", u"太郎", u"固有名詞", {u"Taro"}), &made), S_OK);
    auto user = Face<IDictionaryLookupResultEntry_UDEntry>(made.Get());
    EXPECT_EQ(TextOf([&](BSTR* t) { return user->get_SourceGender(t); }), u"男");
    ASSERT_EQ(user->put_SourceGender(Bstr(u"女").Get()), S_OK);
    EXPECT_EQ(TextOf([&](BSTR* t) { return user->get_SourceGender(t); }), u"女");
    const auto record = RecordOf(made.Get());
    ASSERT_EQ(record.attributes.size(), 1u);
    EXPECT_EQ(record.attributes[0], EntryAttribute(u"姓別", u"女"));
    // Of another part of speech the put changes nothing.
    ComPtr<IDispatch> noun;
    ASSERT_EQ(CreateUDEntry(Record(u"U.MQUJE", u"机", u"名詞", {u"desk"}), &noun), S_OK);
    auto nounUser = Face<IDictionaryLookupResultEntry_UDEntry>(noun.Get());
    ASSERT_EQ(nounUser->put_SourceGender(Bstr(u"女").Get()), S_OK);
    EXPECT_TRUE(RecordOf(noun.Get()).attributes.empty());
    EXPECT_EQ(TextOf([&](BSTR* t) { return nounUser->get_SourceGender(t); }), u"Unknown");
}

TEST(JeResultEntries, AttributesAndTranslationsByIndex) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateUDEntry(Record(u"U.MQUJE", u"机", u"名詞", {u"desk"}), &made), S_OK);
    auto vendor = Face<IDivedezDictionaryLookupResultEntry>(made.Get());
    auto entry = Face<IDictionaryLookupResultEntry>(made.Get());
    auto user = Face<IDictionaryLookupResultEntry_UDEntry>(made.Get());
    const Bstr any(u"Base Form");
    ASSERT_EQ(vendor->put_SourceAttribute(Bstr(u"登録").Get(), Bstr(u"マージ").Get()), S_OK);
    ASSERT_EQ(vendor->put_SourceAttribute(Bstr(u"登録").Get(), Bstr(u"独立").Get()), S_OK);
    ASSERT_EQ(user->put_MiscelaneousAttribute(Bstr(u"意味").Get(), Bstr(u"物").Get()), S_OK);
    EXPECT_EQ(TextOf([&](BSTR* t) { return entry->get_MiscelaneousAttribute(Bstr(u"登録").Get(), t); }), u"独立");
    EXPECT_EQ(TextOf([&](BSTR* t) { return vendor->get_SourceAttribute(Bstr(u"意味").Get(), t); }), u"物");
    EXPECT_EQ(TextOf([&](BSTR* t) { return vendor->get_SourceAttribute(Bstr(u"意").Get(), t); }), u"");
    EXPECT_EQ(RecordOf(made.Get()).attributes.size(), 2u);

    // A translation put is not seen in the joined translations made with
    // the entry.
    ASSERT_EQ(vendor->put_TranslationTranslation(0, Bstr(u"table").Get()), S_OK);
    EXPECT_EQ(ListOf([&](VARIANT* v) { return entry->get_TranslationInflection(any.Get(), v); }), Names{u"desk"});
    ASSERT_EQ(vendor->put_TranslationAttribute(0, Bstr(u"発音").Get(), Bstr(u"C").Get()), S_OK);
    EXPECT_EQ(TextOf([&](BSTR* t) { return vendor->get_TranslationAttribute(0, Bstr(u"発音").Get(), t); }), u"C");
    // Reading index 3 adds empty translations up to it.
    EXPECT_EQ(TextOf([&](BSTR* t) { return vendor->get_TranslationTranslation(3, t); }), u"");
    auto record = RecordOf(made.Get());
    ASSERT_EQ(record.translations.size(), 4u);
    EXPECT_EQ(record.translations[0].text, u"table");
    EXPECT_EQ(record.translations[3].text, u"");
    // Clearing a translation past the end adds none.
    ASSERT_EQ(vendor->ClearTranslationAttribute(9), S_OK);
    ASSERT_EQ(vendor->ClearTranslationAttribute(0), S_OK);
    ASSERT_EQ(vendor->ClearSourceAttribute(), S_OK);
    record = RecordOf(made.Get());
    EXPECT_EQ(record.translations.size(), 4u);
    EXPECT_TRUE(record.translations[0].attributes.empty());
    EXPECT_TRUE(record.attributes.empty());
}

TEST(JeResultEntries, TranslationIndexesOutsideTheBoundAreRefused) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CreateUDEntry(DictionaryLookupResult{}, &made), S_OK);
    auto vendor = Face<IDivedezDictionaryLookupResultEntry>(made.Get());
    const Bstr name(u"発音"), value(u"V");
    for (LONG index : {LONG{-1}, LONG{-2147483647 - 1}, kMaxTranslationIndex + 1, LONG{2147483647}}) {
        Bstr text;
        EXPECT_EQ(vendor->get_TranslationTranslation(index, &text), E_INVALIDARG) << index;
        EXPECT_EQ(vendor->put_TranslationTranslation(index, value.Get()), E_INVALIDARG) << index;
        EXPECT_EQ(vendor->get_TranslationAttribute(index, name.Get(), &text), E_INVALIDARG) << index;
        EXPECT_EQ(vendor->put_TranslationAttribute(index, name.Get(), value.Get()), E_INVALIDARG) << index;
        EXPECT_EQ(vendor->ClearTranslationAttribute(index), S_OK) << index;
    }
    EXPECT_TRUE(RecordOf(made.Get()).translations.empty());
    ASSERT_EQ(vendor->put_TranslationTranslation(kMaxTranslationIndex, value.Get()), S_OK);
    EXPECT_EQ(RecordOf(made.Get()).translations.size(), static_cast<std::size_t>(kMaxTranslationIndex + 1));
}

TEST(JeResultEntries, TheRecordOfAForeignObjectIsRefused) {
    // Any object but the engine's own entries lacks the owner face.
    ComPtr<IDispatch> schema;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema), S_OK);
    auto refusal = [](IDispatch* object) {
        try {
            GetEntryVendorRecord(object);
        } catch (long hr) {
            return static_cast<HRESULT>(hr);
        }
        return S_OK;
    };
    EXPECT_EQ(refusal(schema.Get()), E_NOINTERFACE);
    EXPECT_EQ(refusal(nullptr), E_POINTER);
}

}  // namespace
}  // namespace pennaro::je::browse
