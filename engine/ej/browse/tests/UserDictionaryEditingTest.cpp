// Validation and editing of user entries through the browsing manager, new
// user dictionaries, and the helper of the user entry editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/UserEntryFromGroup.h"
#include "engine/ej/browse/UserEntryValidation.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/com/Activation.h"

namespace pennaro::browse::testing {
namespace {

namespace fs = std::filesystem;
using U = IDictionaryLookupResultEntry_UDEntry_EJ;
using pennaro::testing::RecordingErrorSink;

LONG FieldOf(const pennaro::testing::LoggedError& e) {
    const VARIANT& first = e.args[0];
    if (first.vt == VT_I4) return first.lVal;
    if (first.vt == VT_DISPATCH && first.pdispVal != nullptr) {
        ComPtr<IUDValidationErrorDetails> details;
        LONG field = -1;
        if (SUCCEEDED(first.pdispVal->QueryInterface(IID_IUDValidationErrorDetails, details.AsOutVoid())))
            details->get_FieldCode(&field);
        return field;
    }
    return -1;
}

// A new user entry with these properties.
ComPtr<IDispatch> Entry(std::u16string_view pos, std::u16string_view sub,
                        std::vector<std::pair<std::u16string, std::u16string>> forms, std::u16string_view translation) {
    ComPtr<IDispatch> entry;
    EXPECT_EQ(UDStandaloneEntry::Create(nullptr, &entry), S_OK);
    const UDEntryEJPtr e(entry.Get());
    e.SetSourcePartOfSpeech(pos);
    e.SetSourceSubPartOfSpeech(sub);
    e.SetTranslationPartOfSpeech(pos);
    for (const auto& [name, text] : forms) e.SetSourceInflection(name, text);
    const std::u16string base = pos == u"Noun" ? u"Noun Base Form" : std::u16string(pos) + u" Base Form";
    e.SetTranslationInflection(base, translation);
    e.SetTranslationInflectionPattern(u"Automatic");
    return entry;
}

ComPtr<IDispatch> Noun(std::u16string_view singular, std::u16string_view translation) {
    return Entry(u"Noun", u"Unknown", {{u"Singular", std::u16string(singular)}}, translation);
}

class UserDictionaryEditing : public BrowsingFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        BrowsingFixture::SetUp();
        ASSERT_EQ(DictionaryBrowsingManager::Create(prefsDispatch_.Get(), &manager_), S_OK);
        editing_ = Face<IDictionaryBrowsing_UDEditing>(manager_.Get());
        sink_ = MakeTestObject<RecordingErrorSink>();
        watcher_ = MakeTestObject<RecordingWatcher>();
        Face<IDictionaryBrowsing_DictionaryWatcher>(manager_.Get())
            ->AddDictionaryWatcher(static_cast<IDictionaryChangeWatcher*>(watcher_.Get()));
    }
    void TearDown() override {
        editing_ = nullptr;
        manager_ = nullptr;
        BrowsingFixture::TearDown();
        CoUninitialize();
    }
    IDispatch* Sink() { return static_cast<ITranslationError*>(sink_.Get()); }
    HRESULT Update(IDispatch* orig, IDispatch* fresh, std::u16string_view name = kUserLocation) {
        return editing_->UpdateEntry(Bstr(name).Get(), orig, fresh, Sink());
    }
    // The stored entries of the user dictionary, read from the file.
    std::vector<UDEntryInOSS_EX> Stored() {
        std::vector<UDEntryInOSS_EX> entries;
        UDFile_EX_50 store(userPath_, false);
        for (auto at = store.Begin(); !at.AtEnd(); at.Advance()) entries.push_back(at.Current());
        return entries;
    }
    // The user-dictionary result of a word, as a lookup gives it.
    ComPtr<IDispatch> Result(const std::string& word) {
        const PreferencesHandle handle = Handle();
        const Dictionary_EX user = handle->Record()->options.dictionaries[2];
        const FinePOS_EX fp = FinePOSOf(user, word);
        return CreateLookupResultEntry(handle, fp, FirstParaphrase(fp), user).front();
    }
    static ComPtr<IDispatch> Clone(const ComPtr<IDispatch>& entry) {
        ComPtr<IDispatch> copy;
        EXPECT_EQ(Face<U>(entry.Get())->Clone(&copy), S_OK);
        return copy;
    }

    ComPtr<IDispatch> manager_;
    ComPtr<IDictionaryBrowsing_UDEditing> editing_;
    ComPtr<RecordingErrorSink> sink_;
    ComPtr<RecordingWatcher> watcher_;
};

TEST_F(UserDictionaryEditing, ConversionAndValidation) {
    // An object that is no user entry: the empty record's faults.
    ComPtr<IDispatch> schema;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema), S_OK);
    EXPECT_EQ(editing_->ValidateEntry(schema.Get(), Sink()), S_FALSE);
    EXPECT_FALSE(sink_->logged.empty());

    sink_->logged.clear();
    const auto lowerCase = Entry(u"Verb", u"transitive", {{u"Infinitive", u"see"}}, u"見る");
    EXPECT_EQ(editing_->ValidateEntry(lowerCase.Get(), Sink()), E_INVALIDARG);
    ASSERT_EQ(sink_->logged.size(), 1u);
    EXPECT_EQ(sink_->logged[0].severity, 3);
    EXPECT_EQ(sink_->logged[0].code, 124);
    EXPECT_EQ(FieldOf(sink_->logged[0]), 2);

    const auto noun = Noun(u"cat", u"猫");
    UDEntryEJPtr(noun.Get()).SetPostposition(0, u"を");
    UDEntryEJPtr(noun.Get()).SetSourceInflection(u"Past", u"catted");
    const UDEntryInOSS_EX nounRecord = FillUDEntryFromUserEntry(noun.Get(), nullptr);
    EXPECT_EQ(nounRecord.GrossPOS(), 3);
    EXPECT_EQ(nounRecord.SourceForm(0), u"cat");
    EXPECT_EQ(nounRecord.SourceForm(2), u"");
    EXPECT_EQ(nounRecord.Postposition(0), u"");
    EXPECT_EQ(editing_->ValidateEntry(noun.Get(), Sink()), S_OK);

    const auto verb = Entry(u"Verb", u"Transitive", {{u"Infinitive", u"see"}}, u"見る");
    const UDEntryEJPtr v(verb.Get());
    v.SetSemanticSlot(u"1", {u"human"});
    v.SetSemanticSlot(u"3", {u"animate"});
    const struct {
        std::u16string pattern, inflected;
    } patterns[] = {{u"Automatic", u""}, {u"automatic", u"automatic"}, {u"見た", u"見た"}};
    for (const auto& p : patterns) {
        v.SetTranslationInflectionPattern(p.pattern);
        const UDEntryInOSS_EX record = FillUDEntryFromUserEntry(verb.Get(), nullptr);
        EXPECT_EQ(record.InflectedTranslation(), p.inflected);
        EXPECT_EQ(record.VerbSubtype(), 1);
        EXPECT_EQ(record.Semantics(0), u"human");
        EXPECT_EQ(record.Semantics(1), u"automatic");  // an empty list
        EXPECT_EQ(record.Semantics(2), u"");           // a transitive verb has two slots
        // Nothing learned: no learned value, not the -1 that switches it off.
        for (int form = 0; form < 5; ++form) {
            EXPECT_EQ(record.LearningCount(form), 0);
            EXPECT_EQ(record.LearningFlags(form), 0u);
        }
    }
    ASSERT_EQ(PutCount(verb.Get(), u"Past", 0.5f), S_OK);
    const UDEntryInOSS_EX learned = FillUDEntryFromUserEntry(verb.Get(), nullptr);
    EXPECT_EQ(learned.LearningCount(1), 1024);
    EXPECT_EQ(learned.LearningFlags(1), kUDEntryLearningStored);
    EXPECT_EQ(learned.LearningFlags(0), 0u);
}

TEST_F(UserDictionaryEditing, NewUserDictionaries) {
    const std::string text = users_ + "/new.txt";
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(text)).Get()), E_INVALIDARG);
    EXPECT_FALSE(fs::exists(text));
    const std::string small = users_ + "/small.mquej";
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(small)).Get()), S_OK);
    EXPECT_EQ(UDFile_EX_50(small, false).EntryCount(), 0u);

    // An existing closed file becomes empty; the old one is kept.
    const std::string old = users_ + "/old.MQUEJ";
    AddUserEntries(old, {UserNoun(u"cat", u"cats", u"猫")});
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(old)).Get()), S_OK);
    EXPECT_EQ(UDFile_EX_50(old, false).EntryCount(), 0u);
    EXPECT_EQ(UDFile_EX_50(users_ + "/old.bak", false).EntryCount(), 1u);

    // One the engine has open is refused and left as it was.
    const PreferencesHandle handle = Handle();  // opens user.MQUEJ
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(userPath_)).Get()),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(Stored().size(), 2u);

    // A manager without preferences makes them too.
    ComPtr<IDispatch> bare;
    ASSERT_EQ(DictionaryBrowsingManager::Create(nullptr, &bare), S_OK);
    EXPECT_EQ(Face<IDictionaryBrowsing_UDEditing>(bare.Get())
                  ->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(users_ + "/bare.MQUEJ")).Get()),
              S_OK);
}

// A dictionary made by a manager without preferences takes entries through
// a manager over preferences naming it.
TEST_F(UserDictionaryEditing, ANewDictionaryTakesEntries) {
    ComPtr<IDispatch> bare;
    ASSERT_EQ(DictionaryBrowsingManager::Create(nullptr, &bare), S_OK);
    const std::string path = users_ + "/new.MQUEJ";
    ASSERT_EQ(Face<IDictionaryBrowsing_UDEditing>(bare.Get())
                  ->CreateNewUserDictionary(Bstr(ConvertNarrowToWideAnsi(path)).Get()),
              S_OK);
    PreferencesAccessor(prefs_.Get()).PutDictionaryList({kMainLocation, u"file:///new.MQUEJ"});
    ASSERT_EQ(Update(nullptr, Noun(u"teapot", u"急須").Get(), u"file:///new.MQUEJ"), S_OK);
    UDFile_EX_50 store(path, false);
    ASSERT_EQ(store.EntryCount(), 1u);
    EXPECT_EQ(store.Begin().Current().SourceForm(0), u"teapot");
}

TEST_F(UserDictionaryEditing, AddReplaceAndDelete) {
    const std::size_t before = Stored().size();
    const auto cat = Noun(u"cat", u"猫");
    ASSERT_EQ(Update(nullptr, cat.Get()), S_OK);
    EXPECT_EQ(Stored().size(), before + 1);
    ASSERT_EQ(watcher_->Count(), 1u);
    EXPECT_EQ(watcher_->changes[0].oldEntry, nullptr);
    EXPECT_EQ(watcher_->changes[0].newEntry, cat.Get());

    // The same again: refused as an equal entry, with its report.
    EXPECT_EQ(Update(nullptr, Noun(u"cat", u"猫").Get()), UD_E_NONUNIQUEENTRY);
    ASSERT_EQ(sink_->logged.size(), 1u);
    EXPECT_EQ(sink_->logged[0].code, 152);
    EXPECT_EQ(sink_->logged[0].severity, 2);

    // A name that differs from the listed one in letter case names nothing.
    EXPECT_EQ(Update(nullptr, Noun(u"dog", u"犬").Get(), u"file:///USER.MQUEJ"), E_INVALIDARG);
    EXPECT_EQ(Update(nullptr, Noun(u"dog", u"犬").Get(), kMainLocation), E_INVALIDARG);

    // Replacing with an entry equal in every stored field changes nothing.
    const auto stored = Result("mouse");
    sink_->logged.clear();
    EXPECT_EQ(Update(stored.Get(), Clone(stored).Get()), UD_E_NONUNIQUEENTRY);
    ASSERT_EQ(sink_->logged.size(), 1u);
    EXPECT_EQ(sink_->logged[0].code, 152);
    EXPECT_EQ(Stored().size(), before + 1);

    // Only the preferred flag changes: one replacement.
    const auto preferred = Clone(stored);
    Face<U>(preferred.Get())->put_PreferredPOS(1);
    ASSERT_EQ(Update(stored.Get(), preferred.Get()), S_OK);
    const auto entries = Stored();
    EXPECT_EQ(entries.size(), before + 1);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const UDEntryInOSS_EX& e) { return e.SourceForm(0) == u"mouse" && e.AlwaysUse() == 1; }),
              1);

    // A replacement whose original is gone changes nothing and tells nobody.
    const std::size_t told = watcher_->Count();
    const auto vanished = Noun(u"unicorn", u"一角獣");
    EXPECT_EQ(Update(vanished.Get(), Noun(u"pegasus", u"天馬").Get()), E_INVALIDARG);
    EXPECT_EQ(Stored().size(), before + 1);
    EXPECT_EQ(watcher_->Count(), told);

    // Deleting: the broadcast names no new entry.
    ASSERT_EQ(Update(cat.Get(), nullptr), S_OK);
    EXPECT_EQ(Stored().size(), before);
    ASSERT_EQ(watcher_->Count(), told + 1);
    EXPECT_EQ(watcher_->changes.back().oldEntry, cat.Get());
    EXPECT_EQ(watcher_->changes.back().newEntry, nullptr);
    EXPECT_EQ(watcher_->changes.back().dictionary, kUserLocation);
}

// What was learned about one form stays through a clone, a change of the
// translation and UpdateEntry; the other forms have none.
TEST_F(UserDictionaryEditing, AnEditKeepsWhatWasLearned) {
    const PreferencesHandle handle = Handle();
    const Dictionary_EX user = handle->Record()->options.dictionaries[2];
    const FinePOS_EX third = FinePOSOf(user, "glimps");
    user.GetLearningInterface(true)->SetLearned(third, FirstParaphrase(third), 0.5f);
    const auto original = Result("glimp");
    const auto edited = Clone(original);
    UDEntryEJPtr(edited.Get()).SetTranslationInflection(u"Verb Base Form", u"ちらっと見る");
    ASSERT_EQ(Update(original.Get(), edited.Get()), S_OK) << (sink_->logged.empty() ? 0 : sink_->logged[0].code);
    bool found = false;
    for (const UDEntryInOSS_EX& entry : Stored()) {
        if (entry.SourceForm(0) != u"glimp") continue;
        found = true;
        EXPECT_EQ(entry.Translation(), u"ちらっと見る");
        EXPECT_EQ(UserEntryLearnedValue(entry.LearningCount(3), entry.LearningFlags(3)), 0.5f);
        for (int form : {0, 1, 2, 4}) EXPECT_EQ(UserEntryLearnedValue(entry.LearningCount(form), entry.LearningFlags(form)), 0.0f);
    }
    EXPECT_TRUE(found);
}

TEST_F(UserDictionaryEditing, TheEntryEditorsHelper) {
    auto helper = Face<IDictionaryBrowsing_EJUDEditorHelper>(manager_.Get());
    auto menu = [&](const char16_t* pos, const char16_t* verb, const char16_t* prep, const char16_t* adj,
                    HRESULT* answer = nullptr) {
        Variant items;
        const HRESULT hr = helper->GetKanaPostpositionMenuForPOS(Bstr(pos).Get(), Bstr(verb).Get(), Bstr(prep).Get(),
                                                                 Bstr(adj).Get(), &items);
        if (answer) *answer = hr;
        return SUCCEEDED(hr) ? StringListFromVariant(items) : Words{u"<failed>"};
    };
    UserEntryCategory general;
    general.partOfSpeech = UserEntryPOS::Verb;
    general.verbSubtype = 1;
    UserEntryCategory reporting = general;
    reporting.verbSubtype = 9;
    auto wide = [](const std::vector<std::string>& items) {
        Words out;
        for (const auto& item : items) out.push_back(ConvertCp932ToWideString(item.c_str()));
        return out;
    };
    const Words generalMenu = wide(GetKanaPostpositionMenu(general));
    const Words reportingMenu = wide(GetKanaPostpositionMenu(reporting));
    ASSERT_FALSE(generalMenu.empty());
    EXPECT_EQ(menu(u"Verb", u"VT", u"whatever", u"whatever"), generalMenu);
    EXPECT_EQ(menu(u"Verb", u"VReporting", u"x", u"x"), reportingMenu);
    EXPECT_EQ(menu(u"Verb", u"VI", u"x", u"x"), Words{});
    EXPECT_EQ(menu(u"Noun", u"x", u"y", u"z"), Words{});  // other sub-types are not read
    EXPECT_EQ(menu(u"Adjective", u"x", u"y", u"Adj_prep"), generalMenu);
    EXPECT_EQ(menu(u"Adjective", u"x", u"y", u"Adj_plain"), Words{});
    HRESULT hr = S_OK;
    menu(u"noun", u"x", u"y", u"z", &hr);
    EXPECT_EQ(hr, E_INVALIDARG);

    LONG choice = -1;
    Variant choices;
    EXPECT_EQ(helper->GetJPOSMenu(Bstr(u"Noun").Get(), Bstr(u"x").Get(), Bstr(u"y").Get(), Bstr(u"z").Get(),
                                  Bstr(u"猫").Get(), &choice, &choices),
              E_INVALIDARG);
    EXPECT_EQ(choice, -1);
    const auto ask = [&](const char16_t* word) {
        choices.Clear();
        EXPECT_EQ(helper->GetJPOSMenu(Bstr(u"Verb").Get(), Bstr(u"VT").Get(), Bstr(u"PrepositionType_NotApplicable").Get(),
                                      Bstr(u"Adj_NotApplicable").Get(), Bstr(word).Get(), &choice, &choices),
                  S_OK);
        return choice;
    };
    ASSERT_EQ(ask(u"変える"), 1);  // a godan or ichidan verb: the user chooses
    const Words forms = StringListFromVariant(choices);
    EXPECT_GE(forms.size(), 2u);
    EXPECT_LE(forms.size(), 4u);
    EXPECT_EQ(ask(u"泳ぐ"), 2);  // one form
    EXPECT_EQ(choices.vt, VT_EMPTY);
    EXPECT_EQ(ask(u"猫"), 0);  // no verb ending
}

}  // namespace
}  // namespace pennaro::browse::testing
