// Editing a J-to-E user dictionary through the manager over the built
// library: new dictionaries, adding, replacing and deleting entries with the
// duplicate check, and the reports the client's error interface receives.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/StringListFromVariant.h"
#include "engine/common/UserDataFolder.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/browse/tests/ForeignEntry.h"
#include "engine/je/browse/tests/JeBrowsingFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::browse::testing {
namespace {

using ::pennaro::testing::MakeObject;
using ::pennaro::testing::RecordingErrorSink;

class JeEditing : public JeBrowsing {
  protected:
    void SetUp() override {
        JeBrowsing::SetUp();
        preferences_ = Preferences({kUserLocation, SystemLocation()});
        ComPtr<IDispatch> face;
        ASSERT_EQ(DictionaryBrowsingManager::Create(preferences_.Get(), &face), S_OK);
        managerFace_ = face;
        // The lookup face is the object's IDispatch.
        object_ = static_cast<DictionaryBrowsingManager*>(static_cast<IDictionaryBrowsing_Lookup*>(face.Get()));
        face->QueryInterface(IidOf<IDictionaryBrowsing_UDEditing>(), editing_.AsOutVoid());
        ASSERT_TRUE(editing_);
        sink_ = MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        editing_.Reset();
        managerFace_.Reset();
        JeBrowsing::TearDown();
    }
    IDispatch* Sink() { return static_cast<ITranslationError*>(sink_.Get()); }

    ComPtr<IDispatch> Entry(std::u16string headword, std::u16string pos, std::u16string translation) {
        return EntryOf(UserRecord(std::move(headword), std::move(pos), std::move(translation)));
    }
    static ComPtr<IDispatch> EntryOf(const DictionaryLookupResult& record) {
        ComPtr<IDispatch> entry;
        EXPECT_EQ(CreateUDEntry(record, &entry), S_OK);
        return entry;
    }
    // The user dictionary's entries, "headword/translation" each.
    std::vector<std::u16string> Stored() {
        std::vector<std::u16string> seen;
        VendorEngineLock lock(preferences_.Get());
        if (lock.BeginEntryEnumeration(kUserLocation))
            for (;;) {
                const DictionaryLookupResult r = lock.NextEntry(kUserLocation);
                if (r.dictionary.empty()) break;
                seen.push_back(r.headword + u"/" + (r.translations.empty() ? u"" : r.translations[0].text));
            }
        lock.EndEntryEnumeration(kUserLocation);
        std::sort(seen.begin(), seen.end());
        return seen;
    }
    HRESULT Update(IDispatch* old, IDispatch* made) {
        return editing_->UpdateEntry(Bstr(kUserLocation).Get(), old, made, Sink());
    }
    std::vector<LONG> Codes() const {
        std::vector<LONG> codes;
        for (const auto& e : sink_->logged) codes.push_back(e.code);
        return codes;
    }
    static std::u16string JapaneseMessageOf(const ::pennaro::testing::LoggedError& e) {
        if (e.args[0].vt != VT_DISPATCH) return u"<no details>";
        ComPtr<IUDValidationErrorDetails2> details;
        if (FAILED(e.args[0].pdispVal->QueryInterface(IID_IUDValidationErrorDetails2, details.AsOutVoid())))
            return u"<no details>";
        Bstr text;
        details->get_UILanguageMessage(Bstr(u"Japanese").Get(), &text);
        return std::u16string(text.View());
    }

    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> managerFace_;
    DictionaryBrowsingManager* object_ = nullptr;
    ComPtr<IDictionaryBrowsing_UDEditing> editing_;
    ComPtr<RecordingErrorSink> sink_;
};

TEST_F(JeEditing, AddReplaceAndDelete) {
    const auto desk = Entry(u"机", u"名詞", u"desk");
    ASSERT_EQ(Update(nullptr, desk.Get()), S_OK);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/desk"});
    const auto table = Entry(u"机", u"名詞", u"table");
    // The same base form and part of speech: a translation edit, no lookup.
    ASSERT_EQ(Update(desk.Get(), table.Get()), S_OK);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/table"});
    ASSERT_EQ(Update(table.Get(), nullptr), S_OK);
    EXPECT_TRUE(Stored().empty());
    ASSERT_EQ(Update(nullptr, nullptr), S_OK);
    EXPECT_TRUE(sink_->logged.empty());
}

TEST_F(JeEditing, ADuplicateIsRefusedAndTheDictionaryUnchanged) {
    ASSERT_EQ(Update(nullptr, Entry(u"机", u"名詞", u"desk").Get()), S_OK);
    EXPECT_EQ(Update(nullptr, Entry(u"机", u"名詞", u"table").Get()), E_FAIL);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/desk"});
    ASSERT_EQ(Codes(), std::vector<LONG>{199});
    EXPECT_EQ(JapaneseMessageOf(sink_->logged[0]), u"辞書の中にすでに同じエントリが登録されています。");
    // Another part of speech is no duplicate.
    EXPECT_EQ(Update(nullptr, Entry(u"机", u"副詞", u"deskwise").Get()), S_OK);
}

TEST_F(JeEditing, AForeignEntryIsASaveFailureAndTheOldEntryComesBack) {
    const auto desk = Entry(u"机", u"名詞", u"desk");
    ASSERT_EQ(Update(nullptr, desk.Get()), S_OK);
    // An object of another program: it answers the entry face (over one of
    // ours) but has no record to give.
    const auto foreign = ForeignEntry::Over(Entry(u"机", u"名詞", u"table").Get());
    EXPECT_EQ(Update(desk.Get(), foreign.Get()), E_FAIL);
    EXPECT_EQ(Codes(), std::vector<LONG>{153});
    EXPECT_EQ(sink_->logged[0].summary, u"Unknown error while attempting to save entry.");
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/desk"});
}

TEST_F(JeEditing, ARefusedDeletionIsASaveFailure) {
    ASSERT_EQ(Update(nullptr, Entry(u"机", u"名詞", u"desk").Get()), S_OK);
    // An entry the dictionary does not hold cannot be deleted.
    EXPECT_EQ(Update(Entry(u"犬", u"名詞", u"dog").Get(), nullptr), E_FAIL);
    EXPECT_EQ(Codes(), std::vector<LONG>{153});
    EXPECT_EQ(Update(Entry(u"犬", u"名詞", u"dog").Get(), Entry(u"猫", u"名詞", u"cat").Get()), E_FAIL);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/desk"});
}

TEST_F(JeEditing, AFailedLookupEndsTheCheckWithAReport) {
    std::size_t lookups = 0;
    object_->SetLookupSource([&](IDispatch*) {
        LookupSource failing;
        failing.lookUp = [&](const std::u16string&, std::u16string_view) -> std::vector<DictionaryLookupResult> {
            ++lookups;
            throw static_cast<long>(E_FAIL);
        };
        failing.enumerate = [](const std::u16string&) { return std::vector<DictionaryLookupResult>{}; };
        return failing;
    });
    EXPECT_EQ(Update(nullptr, Entry(u"机", u"名詞", u"desk").Get()), E_FAIL);
    EXPECT_EQ(lookups, 1u);
    ASSERT_EQ(Codes(), std::vector<LONG>{199});
    EXPECT_EQ(JapaneseMessageOf(sink_->logged[0]), u"重複エントリチェック中に異常が発生しました。");
    EXPECT_TRUE(Stored().empty());
    // A translation-only edit makes no lookup.
    AddUserEntries({UserRecord(u"机", u"名詞", u"desk")});
    EXPECT_EQ(Update(Entry(u"机", u"名詞", u"desk").Get(), Entry(u"机", u"名詞", u"table").Get()), S_OK);
    EXPECT_EQ(lookups, 1u);
    EXPECT_EQ(Stored(), std::vector<std::u16string>{u"机/table"});
}

TEST_F(JeEditing, OnlyUserDictionariesOfThePreferencesOrTheUserFolderAreWritten) {
    const auto desk = Entry(u"机", u"名詞", u"desk");
    for (const std::u16string& name : {SystemLocation(), std::u16string(u"file:///NOWHERE.MQUJE"),
                                      std::u16string(u"file:///T.MQTJE"), std::u16string(u"")})
        EXPECT_EQ(editing_->UpdateEntry(Bstr(name).Get(), nullptr, desk.Get(), Sink()), E_INVALIDARG);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(editing_->UpdateEntry(Bstr(u"FILE:///_pennarouser.mquje").Get(), nullptr, desk.Get(), Sink()), S_OK);
}

TEST_F(JeEditing, NewUserDictionaries) {
    const std::string folder = GetUserDataFolder(kJeUserFolder);
    auto made = [&](const char* stem) { return std::filesystem::exists(folder + "/" + stem + ".jud"); };
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(u"/tmp/elsewhere/Fresh.mqUJE").Get()), S_OK);
    EXPECT_TRUE(made("Fresh")) << "made in the user folder by its stem";
    EXPECT_FALSE(std::filesystem::exists("/tmp/elsewhere/Fresh.mqUJE"));
    for (const char16_t* refused : {u"Other.txt", u"Other", u"dir.MQUJE/Other"}) {
        EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(refused).Get()), E_INVALIDARG);
        EXPECT_FALSE(made("Other"));
    }
    // An existing dictionary is refused and left as it was.
    ASSERT_EQ(editing_->UpdateEntry(Bstr(u"file:///Fresh.MQUJE").Get(), nullptr, Entry(u"机", u"名詞", u"desk").Get(),
                                    Sink()),
              S_OK);
    const std::string before = ::pennaro::testing::ReadTestFile(folder + "/Fresh.jud");
    EXPECT_EQ(editing_->CreateNewUserDictionary(Bstr(u"Fresh.MQUJE").Get()), ToHResult(0x80070050));
    EXPECT_EQ(::pennaro::testing::ReadTestFile(folder + "/Fresh.jud"), before);
    UINT entries = 0;
    ComPtr<IDictionaryBrowsing_DictionaryInfo> info;
    managerFace_->QueryInterface(IidOf<IDictionaryBrowsing_DictionaryInfo>(), info.AsOutVoid());
    ASSERT_EQ(info->get_NumberOfEntries(Bstr(u"file:///Fresh.MQUJE").Get(), &entries), S_OK);
    EXPECT_EQ(entries, 1u);
}

TEST_F(JeEditing, ValidateEntryReportsTheFirstFault) {
    ComPtr<IDispatch> entry;
    ASSERT_EQ(editing_->NewEntry(&entry), S_OK);
    EXPECT_EQ(editing_->ValidateEntry(entry.Get(), Sink()), E_FAIL);
    ASSERT_EQ(Codes(), std::vector<LONG>{162});
    EXPECT_EQ(editing_->ValidateEntry(entry.Get(), nullptr), E_FAIL);
    EXPECT_EQ(Codes().size(), 1u) << "no error interface, no report";
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    entry->QueryInterface(IidOf<IDictionaryLookupResultEntry_UDEntry>(), user.AsOutVoid());
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor;
    entry->QueryInterface(IidOf<IDivedezDictionaryLookupResultEntry>(), vendor.AsOutVoid());
    ASSERT_EQ(user->put_SourceInflection(Bstr(u"Base Form").Get(), Bstr(u"学生").Get()), S_OK);
    ASSERT_EQ(user->put_SourcePartOfSpeech(Bstr(u"Noun").Get()), S_OK);
    ASSERT_EQ(vendor->put_TranslationTranslation(0, Bstr(u"pupil").Get()), S_OK);
    EXPECT_EQ(editing_->ValidateEntry(entry.Get(), Sink()), S_OK) << "the library takes 学生 as a noun";
    ASSERT_EQ(user->put_SourcePartOfSpeech(Bstr(u"noun").Get()), S_OK);
    EXPECT_EQ(editing_->ValidateEntry(entry.Get(), Sink()), E_FAIL);
    EXPECT_EQ(Codes(), (std::vector<LONG>{162, 154}));
}

TEST_F(JeEditing, TheEditorHelperFaceAnswersFromItsTablesAndTheLibrary) {
    ComPtr<IDictionaryBrowsing_JEUDEditorHelper> helper;
    ASSERT_EQ(managerFace_->QueryInterface(IidOf<IDictionaryBrowsing_JEUDEditorHelper>(), helper.AsOutVoid()), S_OK);
    auto list = [](HRESULT hr, Variant& v) {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
        return StringListFromVariant(v);
    };
    using Names = std::vector<std::u16string>;
    Variant names;
    EXPECT_EQ(list(helper->get_SourceAttrNames(Bstr(u"Verb").Get(), &names), names),
              (Names{u"登録", u"種類", u"受身", u"可能", u"意思性", u"ている"}));
    Variant values;
    EXPECT_EQ(list(helper->get_SourceAttrValues(Bstr(u"Noun").Get(), Bstr(u"種類").Get(), &values), values),
              Names{u""});
    Bstr shown;
    ASSERT_EQ(helper->get_TranslationAttributeForUI(Bstr(u"  look  after  ").Get(), Bstr(u"verb").Get(),
                                                    Bstr(u"活用語").Get(), Bstr(u"1").Get(), &shown),
              S_OK);
    EXPECT_EQ(shown.View(), u"look");
    // The library's answers for a word: 勉強する is a suru verb only.
    Variant pos;
    const Names allowed = list(helper->get_ValidSourcePOS(Bstr(u"勉強する").Get(), &pos), pos);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), u"Verb"), allowed.end());
    EXPECT_EQ(std::find(allowed.begin(), allowed.end(), u"Function"), allowed.end());
    Variant kinds;
    EXPECT_EQ(list(helper->get_ValidSourceSubPOS(Bstr(u"勉強する").Get(), Bstr(u"Verb").Get(), &kinds), kinds),
              Names{u"サ変"});
}

}  // namespace
}  // namespace pennaro::je::browse::testing
