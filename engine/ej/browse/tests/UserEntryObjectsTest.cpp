// The free-standing user entry and its filling from an entry group.
#include <gtest/gtest.h>

#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/UserEntryFromGroup.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "platform/com/SafeArray.h"

namespace pennaro::browse::testing {
namespace {

using U = IDictionaryLookupResultEntry_UDEntry_EJ;

ComPtr<IDispatch> NewEntry() {
    ComPtr<IDispatch> entry;
    EXPECT_EQ(UDStandaloneEntry::Create(nullptr, &entry), S_OK);
    return entry;
}

ComPtr<U> UserFace(IUnknown* object) { return Face<U>(object); }

ComPtr<IDispatch> FilledFrom(const UDEntryInOSS_EX& record) {
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(record));
    ComPtr<IDispatch> entry;
    EXPECT_EQ(UDStandaloneEntry::Create(group.Get(), &entry), S_OK);
    return entry;
}

UDEntryInOSS_EX Record(int pos, std::vector<std::u16string> forms, std::u16string translation) {
    UDEntryInOSS_EX record;
    record.SetGrossPOS(pos);
    for (int i = 0; i < static_cast<int>(forms.size()); ++i) record.SetSourceForm(i, forms[i]);
    record.SetTranslation(std::move(translation));
    return record;
}

void Put(IUnknown* entry, HRESULT (U::*setter)(BSTR), std::u16string_view value) {
    EXPECT_EQ((*UserFace(entry).*setter)(Bstr(value).Get()), S_OK);
}
void PutNamed(IUnknown* entry, HRESULT (U::*setter)(BSTR, BSTR), std::u16string_view name,
              std::u16string_view value) {
    EXPECT_EQ((*UserFace(entry).*setter)(Bstr(name).Get(), Bstr(value).Get()), S_OK);
}
void PutSlot(IUnknown* entry, std::u16string_view slot, const Words& atoms) {
    UDEntryEJPtr(entry).SetSemanticSlot(slot, atoms);
}

TEST(UserEntryFromGroup, FillsByThePartOfSpeech) {
    UDEntryInOSS_EX verb = Record(4, {u"look", u"looked", u"looked", u"looks", u"looking"}, u"見る");
    verb.SetVerbSubtype(7);
    verb.SetPostposition(0, u"を");
    UDEntryInOSS_EX plainVerb = verb;
    plainVerb.SetVerbSubtype(0);
    UDEntryInOSS_EX adjective = Record(1, {u"big"}, u"大きい");
    UDEntryInOSS_EX preferred = Record(3, {u"cat"}, u"猫");
    preferred.SetAlwaysUse(1);
    UDEntryInOSS_EX notPreferred = preferred;
    notPreferred.SetAlwaysUse(2);
    UDEntryInOSS_EX strange = Record(8, {u"odd"}, u"変");
    struct Row {
        const char* what;
        UDEntryInOSS_EX record;
        std::u16string pos, sub, pattern;
        std::vector<std::pair<std::u16string, std::u16string>> sourceForms;
        LONG preferred;
    } rows[] = {
        {"mouse", Record(3, {u"mouse", u"mice"}, u"ネズミ"), u"Noun", u"Unknown", u"Unknown",
         {{u"Singular", u"mouse"}, {u"Plural", u"mice"}}, 0},
        {"verb 7", verb, u"Verb", u"Intransitive/Particle", u"Automatic",
         {{u"Infinitive", u"look"}, {u"3rd Person", u"looks"}, {u"Present Participle", u"looking"}}, 0},
        {"verb 0", plainVerb, u"Verb", u"Unknown", u"Automatic", {{u"Past", u"looked"}}, 0},
        {"adjective", adjective, u"Adjective", u"Unknown", u"Automatic", {{u"Adjective Base Form", u"big"}}, 0},
        {"preferred 1", preferred, u"Noun", u"Unknown", u"Unknown", {}, 1},
        {"preferred 2", notPreferred, u"Noun", u"Unknown", u"Unknown", {}, 0},
        // No part of speech is set; the sub-part of speech, the slots and
        // the translation's part of speech (from the unchanged source's)
        // still are.
        {"pos 8", strange, u"", u"Unknown", u"Unknown", {}, 0},
    };
    for (const Row& r : rows) {
        const auto entry = FilledFrom(r.record);
        EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourcePartOfSpeech), r.pos) << r.what;
        EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourceSubPartOfSpeech), r.sub) << r.what;
        EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationPartOfSpeech), r.pos) << r.what;
        EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationInflectionPattern), r.pattern) << r.what;
        for (const auto& [name, form] : r.sourceForms)
            EXPECT_EQ(NamedTextOf<U>(entry.Get(), &U::get_SourceInflection, name), form) << r.what;
        LONG flag = -1;
        UserFace(entry.Get())->get_PreferredPOS(&flag);
        EXPECT_EQ(flag, r.preferred) << r.what;
        for (const char16_t* slot : {u"1", u"2", u"3"})
            EXPECT_EQ(ListOf<U>(entry.Get(), &U::get_SemanticSlot, slot), Words{}) << r.what;
    }
    const auto looked = FilledFrom(verb);
    EXPECT_EQ(NamedTextOf<U>(looked.Get(), &U::get_TranslationInflection, u"Verb Base Form"), u"見る");
    Bstr postposition;
    EXPECT_EQ(UserFace(looked.Get())->get_Postposition(0, &postposition), S_OK);
    EXPECT_EQ(postposition.View(), u"を");
}

TEST(UserEntryFromGroup, SemanticSlotTexts) {
    const struct {
        std::u16string text;
        Words atoms;
    } rows[] = {{u"animate human", {u"animate", u"human"}},
                {u"human animate", {u"human", u"animate"}},
                {u"  human\tanimate ", {u"human", u"animate"}},
                {u"automatic", {}},
                {u"human automatic", {}},
                {u"", {}}};
    for (const auto& r : rows) {
        UDEntryInOSS_EX verb = Record(4, {u"see"}, u"見る");
        verb.SetVerbSubtype(1);
        verb.SetSemantics(1, r.text);
        const auto entry = FilledFrom(verb);
        EXPECT_EQ(ListOf<U>(entry.Get(), &U::get_SemanticSlot, u"2"), r.atoms);
    }
    EXPECT_EQ(SplitSemanticAtoms("a automatic b"), Words{});
}

TEST(UserEntryFromGroup, RefusesAnEntryWithoutTheInterfaceOrANullGroup) {
    const auto entry = NewEntry();
    EXPECT_THROW(FillUserEntryFromGroup(entry.Get(), UDEntryGroupPtr(nullptr)), long);
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(Record(3, {u"cat"}, u"猫")));
    EXPECT_THROW(FillUserEntryFromGroup(group.Get(), UDEntryGroupPtr(group.Get())), long);
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourcePartOfSpeech), u"");  // nothing written
}

TEST(UDStandaloneEntry, ANewEntryAnswers) {
    const auto entry = NewEntry();
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourcePartOfSpeech), u"");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourceSubPartOfSpeech), u"Unknown");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationPartOfSpeech), u"Unknown");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationSubPartOfSpeech), u"");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourceInflectionPattern), u"Unknown");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationInflectionPattern), u"Unknown");
    EXPECT_EQ(NamedTextOf<U>(entry.Get(), &U::get_SourceInflection, u"Past"), u"");
    EXPECT_EQ(ListOf<U>(entry.Get(), &U::get_SemanticSlot, u"1"), Words{});
    LONG preferred = -1;
    EXPECT_EQ(UserFace(entry.Get())->get_PreferredPOS(&preferred), S_OK);
    EXPECT_EQ(preferred, 0);
    for (UINT i : {0u, 1u}) {
        Bstr text;
        EXPECT_EQ(UserFace(entry.Get())->get_Postposition(i, &text), S_OK);
        EXPECT_EQ(text.View(), u"");
    }
    Bstr text;
    EXPECT_EQ(UserFace(entry.Get())->get_Postposition(2, &text), E_INVALIDARG);
    EXPECT_EQ(UserFace(entry.Get())->put_Postposition(2, Bstr(u"を").Get()), E_INVALIDARG);
    EXPECT_EQ(UserFace(entry.Get())->get_MiscelaneousAttribute(Bstr(u"x").Get(), &text), E_NOTIMPL);
}

TEST(UDStandaloneEntry, GenderAndDialectTakeOnlyUnknown) {
    const auto entry = NewEntry();
    auto face = UserFace(entry.Get());
    HRESULT (U::*const setters[])(BSTR) = {&U::put_SourceGender, &U::put_SourceDialect, &U::put_TranslationGender,
                                           &U::put_TranslationDialect};
    for (auto setter : setters) {
        EXPECT_EQ(((*face).*setter)(Bstr(u"Unknown").Get()), S_OK);
        EXPECT_EQ(((*face).*setter)(Bstr(u"unknown").Get()), E_INVALIDARG);
        EXPECT_EQ(((*face).*setter)(Bstr(u"").Get()), E_INVALIDARG);
        EXPECT_EQ(((*face).*setter)(nullptr), E_INVALIDARG);
    }
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_SourceGender), u"Unknown");
    EXPECT_EQ(TextOf<U>(entry.Get(), &U::get_TranslationDialect), u"Unknown");
}

TEST(UDStandaloneEntry, LearningCountsAndInflectionNames) {
    const auto entry = NewEntry();
    const struct {
        float count;
        HRESULT answer;
        float read;
    } rows[] = {{1.0f, S_OK, 1.0f}, {-1.0f, S_OK, -1.0f}, {1.5f, E_INVALIDARG, -1.0f}, {-1.5f, E_INVALIDARG, -1.0f}};
    for (const auto& r : rows) {
        EXPECT_EQ(PutCount(entry.Get(), u"Past", r.count), r.answer) << r.count;
        EXPECT_EQ(CountOf(entry.Get(), u"Past"), r.read) << r.count;
    }
    EXPECT_EQ(CountOf(entry.Get(), u"Past", true), 0.0f);
    EXPECT_EQ(ResetCount(entry.Get(), u"Past"), S_OK);
    EXPECT_EQ(CountOf(entry.Get(), u"Past"), 0.0f);
    EXPECT_EQ(ResetCount(entry.Get(), u"Never"), S_OK);
    // Any name is stored, whether the part of speech has it or not.
    Put(entry.Get(), &U::put_SourcePartOfSpeech, u"Verb");
    PutNamed(entry.Get(), &U::put_SourceInflection, u"Plural", u"looks");
    EXPECT_EQ(NamedTextOf<U>(entry.Get(), &U::get_SourceInflection, u"Plural"), u"looks");
    // Texts are kept up to their first NUL.
    const std::u16string withNul(u"walk\0ed", 7);
    PutNamed(entry.Get(), &U::put_SourceInflection, u"Infinitive", withNul);
    EXPECT_EQ(NamedTextOf<U>(entry.Get(), &U::get_SourceInflection, u"Infinitive"), u"walk");
}

TEST(UDStandaloneEntry, SemanticSlotPutsOfOtherVariantsChangeNothing) {
    const auto entry = NewEntry();
    PutSlot(entry.Get(), u"1", {u"human"});
    auto face = UserFace(entry.Get());
    Variant plain;
    plain.vt = VT_BSTR;
    plain.bstrVal = SysAllocString(u"animate");
    EXPECT_EQ(face->put_SemanticSlot(Bstr(u"1").Get(), plain), E_INVALIDARG);
    Variant numbers;
    numbers.vt = VT_ARRAY | VT_I4;
    numbers.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    EXPECT_EQ(face->put_SemanticSlot(Bstr(u"1").Get(), numbers), DISP_E_BADVARTYPE);
    EXPECT_EQ(ListOf<U>(entry.Get(), &U::get_SemanticSlot, u"1"), Words{u"human"});
}

TEST(UDStandaloneEntry, AVerbCloneCarriesItsFieldsAndItsLearning) {
    const auto entry = NewEntry();
    Put(entry.Get(), &U::put_SourcePartOfSpeech, u"Verb");
    Put(entry.Get(), &U::put_SourceSubPartOfSpeech, u"Transitive");
    Put(entry.Get(), &U::put_SourceInflectionPattern, u"Irregular");
    Put(entry.Get(), &U::put_TranslationPartOfSpeech, u"Verb");
    Put(entry.Get(), &U::put_TranslationSubPartOfSpeech, u"Something");
    Put(entry.Get(), &U::put_TranslationInflectionPattern, u"書いた");
    PutNamed(entry.Get(), &U::put_SourceInflection, u"Infinitive", u"write");
    PutNamed(entry.Get(), &U::put_SourceInflection, u"Past", u"wrote");
    PutNamed(entry.Get(), &U::put_SourceInflection, u"Plural", u"writes");
    PutNamed(entry.Get(), &U::put_TranslationInflection, u"Verb Base Form", u"書く");
    PutSlot(entry.Get(), u"1", {u"human"});
    PutSlot(entry.Get(), u"4", {u"animate"});
    UserFace(entry.Get())->put_PreferredPOS(5);
    UserFace(entry.Get())->put_Postposition(1, Bstr(u"に").Get());
    ASSERT_EQ(PutCount(entry.Get(), u"Past", 0.5f), S_OK);

    ComPtr<IDispatch> clone;
    ASSERT_EQ(UserFace(entry.Get())->Clone(&clone), S_OK);
    ComPtr<IDispatch> cloneOfClone;
    ASSERT_EQ(UserFace(clone.Get())->Clone(&cloneOfClone), S_OK);
    for (const auto& copy : {clone, cloneOfClone}) {
        EXPECT_NE(copy.Get(), entry.Get());
        EXPECT_EQ(TextOf<U>(copy.Get(), &U::get_SourceSubPartOfSpeech), u"Transitive");
        EXPECT_EQ(TextOf<U>(copy.Get(), &U::get_SourceInflectionPattern), u"Unknown");
        EXPECT_EQ(TextOf<U>(copy.Get(), &U::get_TranslationSubPartOfSpeech), u"");
        EXPECT_EQ(TextOf<U>(copy.Get(), &U::get_TranslationInflectionPattern), u"書いた");
        EXPECT_EQ(NamedTextOf<U>(copy.Get(), &U::get_SourceInflection, u"Past"), u"wrote");
        EXPECT_EQ(NamedTextOf<U>(copy.Get(), &U::get_SourceInflection, u"Present Participle"), u"");
        EXPECT_EQ(NamedTextOf<U>(copy.Get(), &U::get_SourceInflection, u"Plural"), u"");  // not a verb's
        EXPECT_EQ(NamedTextOf<U>(copy.Get(), &U::get_TranslationInflection, u"Verb Base Form"), u"書く");
        EXPECT_EQ(ListOf<U>(copy.Get(), &U::get_SemanticSlot, u"1"), Words{u"human"});
        EXPECT_EQ(ListOf<U>(copy.Get(), &U::get_SemanticSlot, u"4"), Words{});  // slots 1 to 3 only
        LONG preferred = 0;
        UserFace(copy.Get())->get_PreferredPOS(&preferred);
        EXPECT_EQ(preferred, 1);
        Bstr postposition;
        UserFace(copy.Get())->get_Postposition(1, &postposition);
        EXPECT_EQ(postposition.View(), u"に");
        EXPECT_EQ(CountOf(copy.Get(), u"Past"), 0.5f);
        EXPECT_EQ(UDStandaloneEntry::FromUnknown(copy.Get())->LearningCounts().size(), 1u);
    }
    EXPECT_EQ(UserFace(entry.Get())->Clone(nullptr), E_POINTER);
}

TEST(UDStandaloneEntry, InterfaceIdentities) {
    const auto entry = NewEntry();
    ComPtr<IUnknown> unknown, dispatch, user, userEJ, learning, result;
    ASSERT_EQ(entry->QueryInterface(IID_IUnknown, unknown.AsOutVoid()), S_OK);
    ASSERT_EQ(entry->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    ASSERT_EQ(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid()), S_OK);
    ASSERT_EQ(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, userEJ.AsOutVoid()), S_OK);
    ASSERT_EQ(entry->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid()), S_OK);
    EXPECT_EQ(unknown.Get(), dispatch.Get());
    EXPECT_EQ(unknown.Get(), user.Get());
    EXPECT_EQ(unknown.Get(), userEJ.Get());
    EXPECT_NE(unknown.Get(), learning.Get());
    EXPECT_EQ(entry->QueryInterface(IID_IDictionaryLookupResultEntry, result.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(result.Get(), nullptr);
    // A source that is neither a user entry nor an entry group.
    ComPtr<IDispatch> schema, none;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema), S_OK);
    EXPECT_EQ(UDStandaloneEntry::Create(schema.Get(), &none), E_FAIL);
    EXPECT_EQ(none.Get(), nullptr);
}

}  // namespace
}  // namespace pennaro::browse::testing
