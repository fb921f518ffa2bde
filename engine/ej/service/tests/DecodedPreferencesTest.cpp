#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "platform/files/FileException.h"
#include "platform/files/SuitePaths.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

// A preference set of another kind (as one of another process looks): it
// forwards the tags to an inner set but cannot identify itself.
class PENNARO_MODULE_LOCAL ForwardingPreferences
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ForwardingPreferences, ITranslationPreferences2> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ForwardingPreferences, IDispatch, ITranslationPreferences2>(),
            InterfaceEntryOf<ForwardingPreferences, ITranslationPreferences2>(), InterfaceMapEnd()};
        return map;
    }
    ComPtr<ITranslationPreferences2> inner;
    HRESULT get_Preference(BSTR n, BSTR* v) override { return inner->get_Preference(n, v); }
    HRESULT put_Preference(BSTR n, BSTR v) override { return inner->put_Preference(n, v); }
    HRESULT ClearPreference(BSTR n) override { return inner->ClearPreference(n); }
    HRESULT ClearAllPreferences() override { return inner->ClearAllPreferences(); }
    HRESULT get_PreferenceTags(VARIANT* t) override { return inner->get_PreferenceTags(t); }
    HRESULT get_ChangeCount(UINT* c) override { return inner->get_ChangeCount(c); }
    HRESULT IncrementChangeCount() override { return inner->IncrementChangeCount(); }
    HRESULT Clone(IDispatch** c) override { return inner->Clone(c); }
    HRESULT MergeInPreferences(IDispatch* f) override { return inner->MergeInPreferences(f); }
    HRESULT Validate(IDispatch*) override { return E_NOTIMPL; }
    HRESULT ValidateDictionary(BSTR, IDispatch*) override { return E_NOTIMPL; }
    HRESULT get_DictionarySuffixes(VARIANT*) override { return E_NOTIMPL; }
    HRESULT IsSystemDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTechnicalDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsUserDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTMADictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsSEFDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPreEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPostEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
};

class FixtureArchive : public MemoryArchiveBody {
  public:
    explicit FixtureArchive(std::uint32_t number) : number_(number) {}
    std::uint32_t GetArchiveNumber() const override { return number_; }

  private:
    std::uint32_t number_;
};

std::string CompiledBytes(std::uint16_t id) {
    FixtureDictionary dictionary;
    dictionary.id = id;
    return WriteFixtureDictionary(dictionary);
}

// A program folder of the test's own with a main system dictionary (number
// 1), and a preference set naming it.
class DecodedPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = MakeTestFolder("program");
        WriteTestFile(program_ + "/" + kMainSystemDictionaryName, CompiledBytes(1));
        SetProgramFolderOverride(program_);
        CComObject<TranslationPreferences>* made = nullptr;
        ASSERT_EQ(CComObject<TranslationPreferences>::CreateInstance(&made), S_OK);
        object_ = made;
        prefs_ = static_cast<ITranslationPreferences2*>(made);
        sink_ = MakeObject<RecordingErrorSink>();
        Put("Dictionary_0", "builtin://Quillon E to J Dictionary.sdej");
    }
    void TearDown() override {
        SetProgramFolderOverride("");
        SetUserDictionaryOpener({});
        SetMemoryArchiveOpener({});
    }
    void Put(const char* tag, const std::string& value) {
        PreferencesAccessor(prefs_.Get()).PutPreferenceA(tag, value);
    }
    void List(const std::vector<std::u16string>& list) {
        PreferencesAccessor(prefs_.Get()).PutDictionaryList(list);
    }
    std::shared_ptr<const CachedDecorePrefs> Build(bool allowNoSystem = false) {
        return object_->GetCachedDecorePrefs(sink_.Get(), allowNoSystem);
    }
    // Building fails; the one report it made.
    LoggedError Fails(bool allowNoSystem = false) {
        sink_->logged.clear();
        try {
            Build(allowNoSystem);
            ADD_FAILURE() << "no failure";
        } catch (long hr) {
            EXPECT_EQ(hr, E_ALREADY_REPORTED);
        }
        EXPECT_EQ(sink_->logged.size(), 1u);
        return sink_->logged.empty() ? LoggedError{} : sink_->logged[0];
    }

    std::string program_;
    TranslationPreferences* object_ = nullptr;
    ComPtr<ITranslationPreferences2> prefs_;
    ComPtr<RecordingErrorSink> sink_;
};

TEST_F(DecodedPreferencesTest, OneRecordPerChange) {
    const auto first = Build();
    EXPECT_EQ(Build(), first);
    ASSERT_EQ(first->options.dictionaries.size(), 1u);
    EXPECT_EQ(first->names.names,
              std::vector<std::string>{"builtin://Quillon E to J Dictionary.sdej"});
    EXPECT_EQ(first->names.numbers, std::vector<std::uint32_t>{1});
    prefs_->IncrementChangeCount();
    const auto second = Build();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->options.dictionaries.size(), 1u);  // still whole for its holder
}

TEST_F(DecodedPreferencesTest, OptionTable) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> tags;
        std::size_t position;
        std::int32_t code;
    } cases[] = {
        {{{"AutoSelectAuxVerbShould", "0"}, {"AuxVerbShouldnot", "ikenai"}}, 27, 2},
        {{{"AutoSelectAuxVerbShould", "1"}, {"AuxVerbShouldnot", "ikenai"}}, 27, 0},
        {{{"AutoSelectAuxVerbCan", "0"}, {"AuxVerbCan", "kamo"}}, 1, 2},
        {{}, kPolitenessOption, 1},
        {{{"Politeness", "dearu"}}, kPolitenessOption, 2},
        {{}, kDigitTranslationOption, 2},
        {{{"DigitTranslation", "ASCII"}}, kDigitTranslationOption, 1},
        {{}, kAlwaysOneOption, 1},
        {{{"ProperNouns", "English"}}, kProperNounsOption, 0},
    };
    for (const Case& c : cases) {
        for (const auto& [tag, value] : c.tags) Put(tag, value);
        const auto record = Build();
        EXPECT_EQ(record->options.options[c.position], c.code) << c.position;
        for (const auto& [tag, value] : c.tags)
            prefs_->ClearPreference(Bstr(ConvertNarrowToWideAnsi(tag)).Get());
    }
    Put("HTMLBaseURL", "http://example.org/");
    Put("TranslationSpeed", "Fastest");
    Put("HonorPriority", "1");
    Put("tech3", "1");
    auto record = Build();
    EXPECT_FALSE(record->html);
    EXPECT_TRUE(record->htmlBaseUrl.empty());
    EXPECT_EQ(record->options.speed, 100);
    EXPECT_EQ(record->options.flags[0], 1);
    EXPECT_EQ(record->options.flags[1], 1);
    EXPECT_EQ(record->options.technicalFields[3], 1);
    EXPECT_EQ(record->options.technicalFields[4], 0);
    Put("HTML", "1");
    record = Build();
    EXPECT_EQ(record->htmlBaseUrl, u"http://example.org/");
}

TEST_F(DecodedPreferencesTest, Learning) {
    Build();
    EXPECT_FALSE(fs::exists(UserDataFolder() + "/EJTranslation/LEARNING"));
    Put("UseLearning", "1");
    EXPECT_EQ(Fails().code, 17);
    Put("LearningDirectory", "file:///_PENNAROUSER");
    EXPECT_NO_THROW(Build());
    for (const char* bad : {"..", "a/b", "/etc/x", "C:\\x", "file:///../up"}) {
        SCOPED_TRACE(bad);
        Put("LearningDirectory", bad);
        const LoggedError e = Fails();
        EXPECT_EQ(e.code, 26);
        ASSERT_EQ(e.args[0].vt, VT_BSTR);
        EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(bad));
    }
    EXPECT_FALSE(fs::exists(TestHome() + "/up"));
    EXPECT_FALSE(fs::exists(UserDataFolder() + "/EJTranslation/LEARNING/a"));
}

TEST_F(DecodedPreferencesTest, ALearningFileThatCannotBeAttachedIsAWarning) {
    Put("UseLearning", "1");
    Put("LearningDirectory", "file:///_PENNAROUSER");
    // The weights file's name is taken by a folder: attaching it throws.
    const std::string weights = GetUserDataFolder(kLearningFolder) +
                                "/_PENNAROUSER/Quillon E to J Dictionary- Weights.xml";
    fs::create_directories(weights);
    sink_->logged.clear();
    const auto record = Build();
    ASSERT_EQ(sink_->logged.size(), 1u);
    EXPECT_EQ(sink_->logged[0].severity, 2);
    EXPECT_EQ(sink_->logged[0].code, 16);
    ASSERT_EQ(record->options.dictionaries.size(), 1u);
    EXPECT_EQ(record->options.dictionaries[0].GetLearningInterface(true), nullptr);

    // Without the obstacle the dictionary learns, and nothing is reported.
    fs::remove(weights);
    prefs_->IncrementChangeCount();
    sink_->logged.clear();
    const auto learning = Build();
    EXPECT_TRUE(sink_->logged.empty());
    EXPECT_NE(learning->options.dictionaries[0].GetLearningInterface(true), nullptr);
}

TEST_F(DecodedPreferencesTest, TheMainSystemDictionaryForBrowsing) {
    const Dictionary_EX plain = OpenMainSystemDictionary(std::nullopt);
    EXPECT_EQ(plain.GetDictionaryId(), 1);
    EXPECT_EQ(plain.GetLearningInterface(true), nullptr);
    const std::string folder = MakeTestFolder("learned");
    const Dictionary_EX learning = OpenMainSystemDictionary(folder + "/mine");
    EXPECT_NE(learning.GetLearningInterface(true), nullptr);
    EXPECT_TRUE(sink_->logged.empty());
    fs::remove(program_ + "/" + kMainSystemDictionaryName);
    try {
        OpenMainSystemDictionary(std::nullopt);
        ADD_FAILURE() << "a missing main dictionary opened";
    } catch (const FileException& e) {
        EXPECT_EQ(e.FileName(), program_ + "/" + kMainSystemDictionaryName);
    }
}

TEST_F(DecodedPreferencesTest, ArchivesOutliveTheirRecord) {
    SetMemoryArchiveOpener([](const std::string&, std::uint32_t number) {
        return std::make_shared<FixtureArchive>(number);
    });
    List({u"builtin://Quillon E to J Dictionary.sdej", u"file:///a.MQMEJ", u"file:///b.mqmej"});
    LocalPreferences view(prefs_.Get(), sink_.Get(), false);
    const DecorePrefs copy = view.GetDecorePrefs();
    ASSERT_EQ(copy.archives.size(), 2u);
    std::weak_ptr<MemoryArchiveBody> watched = copy.archives[1];
    EXPECT_EQ(copy.archives[1]->GetArchiveNumber(), 1002u);
    prefs_->IncrementChangeCount();
    List({u"builtin://Quillon E to J Dictionary.sdej"});
    EXPECT_TRUE(Build()->options.archives.empty());
    EXPECT_FALSE(watched.expired());  // the job's copy holds it
    // The job's view keeps the record it took.
    EXPECT_EQ(view.GetDecorePrefs().archives.size(), 2u);
}

TEST_F(DecodedPreferencesTest, BuiltInExtras) {
    WriteTestFile(program_ + "/Extra.sdej", CompiledBytes(2));
    WriteTestFile(program_ + "/Tech.td", CompiledBytes(300));
    WriteTestFile(program_ + "/Other.sdej", CompiledBytes(3));
    WriteTestFile(program_ + "/BuiltIn.zrinf", "Extra.sdej\r\nTech.td\r\n");
    List({u"file:///Other.sdej", u"builtin://Quillon E to J Dictionary.sdej"});
    EXPECT_EQ(Build()->names.names,
              (std::vector<std::string>{"builtin://file:///Other.sdej", "builtin://Extra.sdej",
                                        "builtin://Quillon E to J Dictionary.sdej"}));
    Put("UseCurrentNewsDictionary", "1");
    EXPECT_EQ(Build()->names.numbers, (std::vector<std::uint32_t>{3, 2, 300, 1}));
    // Without the main dictionary, no extras; Other.sdej comes from the
    // program folder whatever folder its location names.
    List({u"file:///somewhere/else/Other.sdej"});
    EXPECT_EQ(Build()->names.numbers, std::vector<std::uint32_t>{3});
}

TEST_F(DecodedPreferencesTest, NumbersAndFixtureOpeners) {
    std::vector<std::string> userPaths;
    SetUserDictionaryOpener([&](const std::string& path, std::uint16_t number) {
        userPaths.push_back(path);
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        dictionary.SetDictionaryId(static_cast<std::int16_t>(number));
        return dictionary;
    });
    std::vector<std::uint32_t> archiveNumbers;
    SetMemoryArchiveOpener([&](const std::string&, std::uint32_t number) {
        archiveNumbers.push_back(number);
        return std::make_shared<FixtureArchive>(number);
    });
    List({u"file:///a.mquej", u"file:///any/folder/b.MQUEJ",
          u"builtin://Quillon E to J Dictionary.sdej", u"file:///memory.mqmej",
          u"file:///rules.SEFEJ"});
    const auto record = Build();
    EXPECT_EQ(record->names.numbers, (std::vector<std::uint32_t>{10001, 10002, 1, 1003}));
    EXPECT_EQ(archiveNumbers, std::vector<std::uint32_t>{1003});
    ASSERT_EQ(record->options.archives.size(), 1u);
    EXPECT_EQ(record->options.archives[0]->GetArchiveNumber(), 1003u);
    const std::string users = GetUserDataFolder(kUserDictionaryFolder);
    EXPECT_EQ(userPaths, (std::vector<std::string>{users + "/a.mquej", users + "/b.MQUEJ"}));

    // One user dictionary and no system dictionary.
    List({u"file:///a.mquej"});
    EXPECT_EQ(Fails().code, 11);
    EXPECT_NO_THROW(object_->GetCachedDecorePrefs(sink_.Get(), true));
}

UDEntryInOSS_EX Noun(const std::u16string& word, const std::u16string& translation) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Noun);
    entry.SetSourceForm(0, word);
    entry.SetTranslation(translation);
    return entry;
}

// A new user dictionary file holding the entry.
void MakeUserDictionaryFile(const std::string& path, const UDEntryInOSS_EX& entry) {
    IDispatch* raw = nullptr;
    OpenEJUserDictionaryFile(&raw, ConvertNarrowToWideAnsi(path), 0);
    ComPtr<IDispatch> object;
    object.Attach(raw);
    ComPtr<IUDFile> file;
    ASSERT_EQ(object.As(&file), S_OK);
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(entry));
    ASSERT_EQ(file->AddEntry(group.Get(), nullptr), S_OK);
}

std::vector<std::string> ListedTargets(const Dictionary_EX& dictionary, const std::string& key) {
    std::vector<std::string> targets;
    for (auto it = dictionary.Lookup(key); !it.AtEnd(); it.Advance())
        targets.push_back(it.Current().GetFinePOSes().Current().GetParaphrases().Current().GetListedTargetText());
    return targets;
}

// With learning on, the engine's user dictionaries learn (in their own
// entries); with it off they offer no learning.
TEST_F(DecodedPreferencesTest, UserDictionariesLearnWhenLearningIsOn) {
    fs::create_symlink(std::string(SERVICE_TEST_DATA_FOLDER) + "/EJMorphology.dat", program_ + "/EJMorphology.dat");
    const std::string users = GetUserDataFolder(kUserDictionaryFolder);
    EnsureFolder(users);
    MakeUserDictionaryFile(users + "/learner.MQUEJ", Noun(u"book", u"ブック"));
    List({u"file:///learner.MQUEJ", u"builtin://Quillon E to J Dictionary.sdej"});
    Put("UseLearning", "0");
    EXPECT_EQ(Build()->options.dictionaries[0].GetLearningInterface(false), nullptr);
    Put("UseLearning", "1");
    Put("LearningDirectory", "file:///_PENNAROUSER");
    const auto record = Build();
    const Dictionary_EX user = record->options.dictionaries[0];
    ASSERT_EQ(user.GetDictionaryId(), 10001);
    auto* learning = user.GetLearningInterface(true);
    ASSERT_NE(learning, nullptr);
    const FinePOS_EX book = user.Lookup("book").Current().GetFinePOSes().Current();
    learning->SetLearned(book, book.GetParaphrases().Current(), 0.5f);
    float value = 0;
    const FinePOS_EX again = user.Lookup("book").Current().GetFinePOSes().Current();
    EXPECT_TRUE(learning->GetLearned(again, again.GetParaphrases().Current(), &value));
    EXPECT_EQ(value, 0.5f);
}

// The engine's own opener: user dictionaries are looked for in the user
// dictionary folder under their file name, whatever folder the location
// names; a damaged file is named; a file another process changed is read
// again when a new record opens it.
TEST_F(DecodedPreferencesTest, UserDictionariesOpenFromTheUserFolder) {
    fs::create_symlink(std::string(SERVICE_TEST_DATA_FOLDER) + "/EJMorphology.dat", program_ + "/EJMorphology.dat");
    const std::string users = GetUserDataFolder(kUserDictionaryFolder);
    EnsureFolder(users);
    const std::string mine = users + "/mine.MQUEJ";
    MakeUserDictionaryFile(mine, Noun(u"book", u"ブック"));
    List({u"file:///somewhere/else/mine.MQUEJ", u"builtin://Quillon E to J Dictionary.sdej"});
    auto record = Build();
    ASSERT_EQ(record->options.dictionaries.size(), 2u);
    const Dictionary_EX user = record->options.dictionaries[0];
    EXPECT_EQ(user.GetDictionaryId(), 10001);
    EXPECT_EQ(record->names.numbers, (std::vector<std::uint32_t>{10001, 1}));
    EXPECT_EQ(ListedTargets(user, "book"), std::vector<std::string>{ConvertWideToNarrowAnsi(u"ブック")});

    // Another writer adds a word while the record keeps the file open.
    {
        UDFile_EX_50 other(mine, false);
        other.AddEntry(Noun(u"kettle", u"ケトル"));
    }
    prefs_->IncrementChangeCount();
    record = Build();
    EXPECT_EQ(ListedTargets(record->options.dictionaries[0], "kettle"),
              std::vector<std::string>{ConvertWideToNarrowAnsi(u"ケトル")});

    // A file only in another folder is not found there.
    const std::string elsewhere = MakeTestFolder("elsewhere");
    fs::copy_file(mine, elsewhere + "/only.MQUEJ");
    List({ConvertNarrowToWideAnsi("file:///" + elsewhere + "/only.MQUEJ"),
          u"builtin://Quillon E to J Dictionary.sdej"});
    LoggedError e = Fails();
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(users + "/only.MQUEJ"));

    // A damaged file is named.
    WriteTestFile(users + "/damaged.MQUEJ", "no user dictionary, only text\n");
    List({u"file:///damaged.MQUEJ", u"builtin://Quillon E to J Dictionary.sdej"});
    e = Fails();
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(users + "/damaged.MQUEJ"));
}

TEST_F(DecodedPreferencesTest, Failures) {
    // A user dictionary that does not exist is named.
    List({u"builtin://Quillon E to J Dictionary.sdej", u"file:///mine.MQUEJ"});
    LoggedError e = Fails();
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal),
              ConvertNarrowToWideAnsi(GetUserDataFolder(kUserDictionaryFolder) + "/mine.MQUEJ"));

    List({u"builtin://Quillon E to J Dictionary.sdej", u"builtin://Missing.sdej"});
    e = Fails();
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(program_ + "/Missing.sdej"));

    fs::create_symlink(program_ + "/LoopB.sdej", program_ + "/LoopA.sdej");
    fs::create_symlink(program_ + "/LoopA.sdej", program_ + "/LoopB.sdej");
    List({u"builtin://LoopA.sdej"});
    e = Fails();
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), ConvertNarrowToWideAnsi(program_ + "/LoopA.sdej"));

    WriteTestFile(program_ + "/Twin.sdej", CompiledBytes(1));
    List({u"builtin://Quillon E to J Dictionary.sdej", u"builtin://Twin.sdej"});
    EXPECT_EQ(Fails().code, 12);
    const std::string tech = MakeTestFolder("technical");
    SetRegistryString(HKEY_CURRENT_USER, kTechnicalDictionaryKey, "InstallFolder", tech);
    WriteTestFile(tech + "/a.td", CompiledBytes(400));
    WriteTestFile(tech + "/b.td", CompiledBytes(400));
    List({u"builtin://Quillon E to J Dictionary.sdej", u"file:///a.td", u"file:///b.td"});
    EXPECT_EQ(Fails().code, 18);
    // The same location twice is no error.
    List({u"builtin://Quillon E to J Dictionary.sdej", u"file:///a.td", u"file:///a.td"});
    EXPECT_EQ(Build()->options.dictionaries.size(), 3u);
}

TEST_F(DecodedPreferencesTest, LocalPreferences) {
    LocalPreferences own(prefs_.Get(), sink_.Get(), false);
    EXPECT_TRUE(own.UsesCallersObject());
    EXPECT_EQ(own.Record(), Build());
    EXPECT_TRUE(own.HandlesInputEMailPrefixes());
    Put("UsePreEdit", "1");
    Put("PreEditFile_0", "file:///x/rules.PREEJ");
    EXPECT_EQ(own.GetPreEditFile(), GetUserDataFolder(kPreEditRuleFolder) + "/rules.PREEJ");
    EXPECT_EQ(own.GetPostEditFile(), "");
    const auto tables = own.GetDictionaryNameTable();
    EXPECT_EQ(tables.second.numbers, std::vector<std::uint32_t>{0});

    // Any other object is copied into a local set, decoded afresh.
    ComPtr<ForwardingPreferences> other = MakeObject<ForwardingPreferences>();
    ASSERT_EQ(CreateTranslationPreferences(&other->inner), S_OK);
    PreferencesAccessor(other->inner.Get())
        .PutPreferenceA("Dictionary_0", "builtin://Quillon E to J Dictionary.sdej");
    LocalPreferences copied(other.Get(), sink_.Get(), false);
    EXPECT_FALSE(copied.UsesCallersObject());
    EXPECT_EQ(copied.GetDecorePrefs().dictionaries.size(), 1u);
}

std::u16string Get16(ITranslationPreferences2* prefs, const char16_t* tag) {
    return PreferencesAccessor(prefs).GetPreferenceW(tag);
}

TEST_F(DecodedPreferencesTest, ValidateMendsOldEntriesAndLoads) {
    const struct {
        const char16_t* oldEntry;
    } cases[] = {{u"builtin://Quillon E to J Dictionary.SD"}, {u"file:///old/Other Name.sd"}};
    for (const auto& c : cases) {
        ASSERT_EQ(prefs_->ClearAllPreferences(), S_OK);
        List({c.oldEntry});
        Put("HandleInputEMailPrefixes", "0");
        sink_->logged.clear();
        const UINT before = [&] {
            UINT n = 0;
            prefs_->get_ChangeCount(&n);
            return n;
        }();
        EXPECT_EQ(prefs_->Validate(sink_.Get()), S_OK);
        ASSERT_EQ(sink_->logged.size(), 1u);
        EXPECT_EQ(sink_->logged[0].severity, 2);
        EXPECT_EQ(sink_->logged[0].code, 32);
        EXPECT_EQ(sink_->logged[0].summary,
                  u"Preference has been modified to use a newer dictionary.");
        EXPECT_EQ(PreferencesAccessor(prefs_.Get()).GetDictionaryList(),
                  std::vector<std::u16string>{u"builtin://Quillon E to J Dictionary.sdej"});
        // An empty switch is set, a set one is kept.
        EXPECT_EQ(Get16(prefs_.Get(), u"AutomaticallyAdjustLearningValuesBasedOnUserActions"), u"1");
        EXPECT_EQ(Get16(prefs_.Get(), u"HandleInputEMailPrefixes"), u"0");
        UINT after = 0;
        prefs_->get_ChangeCount(&after);
        EXPECT_GT(after, before);
        // The loaded record stays for the next translation.
        EXPECT_EQ(Build()->options.dictionaries.size(), 1u);
    }
    // A sound set reports nothing; a null error interface is allowed.
    sink_->logged.clear();
    EXPECT_EQ(prefs_->Validate(sink_.Get()), S_OK);
    EXPECT_TRUE(sink_->logged.empty());
    EXPECT_EQ(prefs_->Validate(nullptr), S_OK);
}

TEST_F(DecodedPreferencesTest, ValidateFailures) {
    // No system dictionary, only a memory archive.
    SetMemoryArchiveOpener([&](const std::string&, std::uint32_t number) {
        return std::make_shared<FixtureArchive>(number);
    });
    List({u"file:///memory.mqmej"});
    sink_->logged.clear();
    EXPECT_EQ(prefs_->Validate(sink_.Get()), E_FAIL);
    ASSERT_EQ(sink_->logged.size(), 1u);  // reported once, by the record
    EXPECT_EQ(sink_->logged[0].code, 11);
    EXPECT_EQ(prefs_->Validate(nullptr), E_FAIL);
}

TEST_F(DecodedPreferencesTest, ValidateDictionary) {
    const struct {
        const char16_t* location;
        HRESULT result;
        LONG code;
        std::string path;
    } cases[] = {
        {u"builtin://Quillon E to J Dictionary.sdej", S_OK, 0, ""},
        // Every system dictionary comes from the program folder.
        {u"/elsewhere/Quillon E to J Dictionary.sdej", S_OK, 0, ""},
        {u"Missing.sdej", E_FAIL, 2, "/Missing.sdej"},
        {u"file:///x/Missing.SDEJ", E_FAIL, 2, "/Missing.SDEJ"},
    };
    for (const auto& c : cases) {
        sink_->logged.clear();
        EXPECT_EQ(prefs_->ValidateDictionary(Bstr(std::u16string_view(c.location)).Get(),
                                             sink_.Get()),
                  c.result);
        if (c.result == S_OK) {
            EXPECT_TRUE(sink_->logged.empty());
            continue;
        }
        ASSERT_EQ(sink_->logged.size(), 1u);
        EXPECT_EQ(sink_->logged[0].code, c.code);
        ASSERT_EQ(sink_->logged[0].args[0].vt, VT_BSTR);
        EXPECT_EQ(BstrView(sink_->logged[0].args[0].bstrVal),
                  ConvertNarrowToWideAnsi(program_ + c.path));
    }
    // An archive opens through the archive opener, with the first number.
    std::vector<std::uint32_t> numbers;
    SetMemoryArchiveOpener([&](const std::string&, std::uint32_t number) {
        numbers.push_back(number);
        return std::make_shared<FixtureArchive>(number);
    });
    EXPECT_EQ(prefs_->ValidateDictionary(Bstr(u"file:///m.MQMEJ").Get(), sink_.Get()), S_OK);
    EXPECT_EQ(numbers, std::vector<std::uint32_t>{1000});
}

TEST_F(DecodedPreferencesTest, ARecordOutlivesAChangeOnAnotherThread) {
    LocalPreferences view(prefs_.Get(), sink_.Get(), false);
    const auto record = view.Record();
    std::thread changer([&] {
        for (int i = 0; i < 50; ++i) {
            prefs_->IncrementChangeCount();
            object_->GetCachedDecorePrefs(sink_.Get(), false);
        }
    });
    for (int i = 0; i < 50; ++i) {
        const DecorePrefs copy = view.GetDecorePrefs();
        EXPECT_EQ(copy.dictionaries.size(), 1u);
    }
    changer.join();
    EXPECT_EQ(record->options.dictionaries[0].GetDictionaryId(), 1);
}

TEST(DictionaryLocationsTest, Table) {
    const std::string program = MakeTestFolder("program");
    SetProgramFolderOverride(program);
    EXPECT_EQ(NormalizeSystemDictionaryLocation("X.SDEJ"), "builtin://X.SDEJ");
    EXPECT_EQ(NormalizeSystemDictionaryLocation("file:///X.sdej"), "builtin://file:///X.sdej");
    EXPECT_EQ(NormalizeSystemDictionaryLocation("builtin://X.SDEJ"), "builtin://X.SDEJ");
    EXPECT_EQ(NormalizeSystemDictionaryLocation("file:///u.mquej"), "file:///u.mquej");
    EXPECT_EQ(DictionaryLocationToPath("file:///X.SDEJ"), program + "/X.SDEJ");
    EXPECT_EQ(DictionaryLocationToPath("C:\\dicts\\X.sdej"), program + "/X.sdej");
    EXPECT_EQ(DictionaryLocationToPath("builtin://Extra.txt"), program + "/Extra.txt");
    EXPECT_EQ(DictionaryLocationToPath("file:///a/b/m.MQMEJ"),
              GetUserDataFolder(kMemoryArchiveFolder) + "/m.MQMEJ");
    EXPECT_EQ(DictionaryLocationToPath("odd.bin"), "/odd.bin");
    EXPECT_EQ(DictionaryLocationToPath(""), "");
    EXPECT_EQ(StripFileLocation("file:///x"), "x");
    EXPECT_EQ(StripFileLocation("builtin://x"), "builtin://x");
    SetProgramFolderOverride("");
}

}  // namespace
}  // namespace pennaro::testing
