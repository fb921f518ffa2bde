// Dictionary entries through the wrapper: the entry records and their text
// form, lookups, user entries with their entry count, the enumeration of a
// user dictionary, user dictionary files and the parts of speech of user
// entries. Against the built translation library (started as the engine
// starts it, over the bundled data) and, for what only a scripted library
// can show, the recording fake.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/ProgramFolder.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/DictionaryEntryRecords.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/files/PathHelpers.h"

namespace pennaro::je::testing {
namespace {

using Result = DivedezEngineWrapper::DictionaryLookupResult;

constexpr char16_t kUserLocation[] = u"file:///_PENNAROUSER.MQUJE";
constexpr char16_t kCountHeadword[] = u"＊＊エントリ数管理＊＊";

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

Result Entry(std::u16string headword, std::u16string partOfSpeech, std::vector<std::u16string> translations,
             std::u16string dictionary = kUserLocation) {
    Result r;
    r.dictionary = std::move(dictionary);
    r.headword = std::move(headword);
    r.partOfSpeech = std::move(partOfSpeech);
    for (std::u16string& text : translations) {
        TranslationInfo t;
        t.text = std::move(text);
        t.attributes.emplace_back(u"英品詞", u"noun");
        r.translations.push_back(std::move(t));
    }
    return r;
}

std::vector<std::u16string> Headwords(const std::vector<Result>& results) {
    std::vector<std::u16string> words;
    for (const Result& r : results) words.push_back(r.headword);
    return words;
}

std::u16string Written(const Result& r) {
    std::u16string out;
    EXPECT_TRUE(r.Write(out));
    return out;
}

// The wrapper over the built library, a user dictionary in the list.
class DictionaryEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        ASSERT_TRUE(EngineStartup().ok);
        auto values = DefaultPreferenceValues();
        values[u"Dictionary_0"] = kUserLocation;
        values[u"Dictionary_1"] = Wide(kJeSystemDictionaryLocation);
        preferences_ = MakePreferences(values);
    }
    void TearDown() override {
        DivedezEngineWrapper::Shutdown();
        SetEngineProgramFolderOverride("");
    }

    // The entry count the dictionary's count entry holds; -1 without one.
    int StoredCount(VendorEngineLock& lock, const std::u16string& location = kUserLocation) {
        const auto found = lock.Wrapper().LookUpUserDictionary(kCountHeadword, true, location);
        if (found.empty() || found[0].translations.empty()) return -1;
        return std::stoi(std::string(found[0].translations[0].text.begin(), found[0].translations[0].text.end()));
    }

    ComPtr<IDispatch> preferences_;
};

// Each record writes its one-line form, is stored in the library and read
// back through its listing (which carries the first case frame only).
TEST_F(DictionaryEntries, RecordsAreWrittenStoredAndReadBack) {
    struct Row {
        const char* name;
        Result record;
        std::u16string line;
        Result readBack;
    };
    std::vector<Row> rows;
    {
        Result r = Entry(u"表", u"名詞", {u"table"});
        rows.push_back({"plain, a 0x5C trail byte", r, u"表;名詞;;table((英品詞 noun));", r});
    }
    {
        Result r = Entry(u"猫", u"名詞", {u"cat"});
        r.attributes = {EntryAttribute(u"読み", u"ねこ"), EntryAttribute(u"意味", u""), EntryAttribute(u"分類", u"a;b")};
        Result back = r;
        back.attributes = {EntryAttribute(u"読み", u"ねこ"), EntryAttribute(u"分類", u"a;b")};
        rows.push_back({"empty and escaped attribute values", r, u"猫;名詞;(読み ねこ)(分類 a\\;b);cat((英品詞 noun));",
                        back});
    }
    {
        Result r = Entry(u"渡す", u"五段動詞", {u"hand (over)", u"pass"});
        r.caseFrames = {KakuAttribute(u"を", u"obj"), KakuAttribute(u"に", u""), KakuAttribute(u"へ", u"to")};
        Result back = r;
        back.caseFrames = {KakuAttribute(u"を", u"obj")};
        rows.push_back({"three case frames, the middle one empty", r,
                        u"渡す;五段動詞;;hand \\(over\\)((英品詞 noun))pass((英品詞 noun));kaku{を=obj/へ=to},", back});
    }
    {
        Result r = Entry(u"空", u"名詞", {u"sky", u""});
        r.translations[0].attributes.clear();
        Result back = r;
        back.translations.pop_back();
        rows.push_back({"an empty translation, one without attributes", r, u"空;名詞;;sky();", back});
    }
    VendorEngineLock lock(preferences_.Get());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Written(row.record), row.line);
        ASSERT_TRUE(lock.AddEntry(row.record));
        const auto shown = lock.Wrapper().LookUpUserDictionary(row.record.headword, true, kUserLocation);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], row.readBack);
    }
    // A headword holding a delimiter has no one-line form: nothing is added.
    Result bad = Entry(u"a;b", u"名詞", {u"x"});
    std::u16string out;
    EXPECT_FALSE(bad.Write(out));
    EXPECT_TRUE(out.empty());
    lock.Wrapper().AddEntry(bad);
    EXPECT_TRUE(lock.Wrapper().LookUpUserDictionary(u"a;b", true, kUserLocation).empty());
}

TEST_F(DictionaryEntries, LookUpSearchesTheListedDictionariesInOrder) {
    VendorEngineLock lock(preferences_.Get());
    ASSERT_TRUE(lock.AddEntry(Entry(u"猫", u"名詞", {u"feline", u"kitty"})));
    const auto exact = lock.LookUp(u"猫", u"ExactMatch");
    ASSERT_GE(exact.size(), 2u);
    // The user dictionary first (it is first in the list): one result with
    // both translations; then the system dictionary, one result for each.
    EXPECT_EQ(exact[0].dictionary, kUserLocation);
    ASSERT_EQ(exact[0].translations.size(), 2u);
    EXPECT_EQ(exact[0].translations[1].text, u"kitty");
    bool cat = false;
    for (std::size_t i = 1; i < exact.size(); ++i) {
        EXPECT_EQ(exact[i].dictionary, Wide(kJeSystemDictionaryLocation));
        EXPECT_EQ(exact[i].headword, u"猫");
        ASSERT_EQ(exact[i].translations.size(), 1u);
        cat = cat || exact[i].translations[0].text == u"cat";
    }
    EXPECT_TRUE(cat);

    // By its reading: a rough match finds the headword 猫, an exact one not.
    const auto rough = lock.LookUp(u"ねこ", u"RoughMatch");
    EXPECT_NE(std::find(Headwords(rough).begin(), Headwords(rough).end(), u"猫"), Headwords(rough).end());
    for (const Result& r : lock.LookUp(u"ねこ", u"ExactMatch")) EXPECT_EQ(r.headword, u"ねこ");
    EXPECT_TRUE(lock.LookUp(u"猫", u"StartsWith").empty());
    EXPECT_TRUE(lock.LookUp(u"ｚｚｑｘ", u"ExactMatch").empty());
}

// The count entry follows every add and delete, from the first one on a
// dictionary that has none (where the dump has counted the change already).
TEST_F(DictionaryEntries, AddsAndDeletesKeepTheEntryCount) {
    VendorEngineLock lock(preferences_.Get());
    lock.Wrapper().LookUpUserDictionary(u"犬", true, kUserLocation);  // points DICT_USER at it
    EXPECT_EQ(StoredCount(lock), -1);
    const Result dog = Entry(u"犬", u"名詞", {u"dog"});
    const Result bird = Entry(u"鳥", u"名詞", {u"bird"});
    ASSERT_TRUE(lock.AddEntry(dog));
    EXPECT_EQ(StoredCount(lock), 1);
    ASSERT_TRUE(lock.AddEntry(bird));
    EXPECT_EQ(StoredCount(lock), 2);
    ASSERT_TRUE(lock.DeleteEntry(dog));
    EXPECT_EQ(StoredCount(lock), 1);
    EXPECT_EQ(lock.Wrapper().GetEntryCount(kUserLocation), 1);
    // A delete of an entry that is not there fails in the library.
    EXPECT_THROW(lock.DeleteEntry(dog), DivedezEngineWrapper::DivedezError);
    EXPECT_EQ(StoredCount(lock), 1);

    // The first delete on a dictionary without a count entry.
    const std::u16string other = u"file:///other.MQUJE";
    lock.CreateUserDictionary(other);
    lock.Wrapper().LookUpUserDictionary(u"x", true, other);
    lock.Wrapper().AddEntry(Entry(u"一", u"名詞", {u"one"}, other));
    lock.Wrapper().AddEntry(Entry(u"二", u"名詞", {u"two"}, other));
    ASSERT_TRUE(lock.DeleteEntry(Entry(u"一", u"名詞", {u"one"}, other)));
    EXPECT_EQ(StoredCount(lock, other), 1);
}

TEST_F(DictionaryEntries, AnEnumerationListsTheEntriesAndKeepsTheCount) {
    VendorEngineLock lock(preferences_.Get());
    for (const char16_t* word : {u"赤", u"青", u"緑"})
        ASSERT_TRUE(lock.AddEntry(Entry(word, u"名詞", {u"colour"})));
    ASSERT_EQ(StoredCount(lock), 3);
    ASSERT_TRUE(lock.BeginEntryEnumeration(kUserLocation));
    std::vector<std::u16string> listed;
    for (Result r = lock.NextEntry(kUserLocation); !r.dictionary.empty(); r = lock.NextEntry(kUserLocation)) {
        EXPECT_EQ(r.dictionary, kUserLocation);
        listed.push_back(r.headword);
    }
    lock.EndEntryEnumeration(kUserLocation);
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"赤", u"青", u"緑"}));
    EXPECT_EQ(StoredCount(lock), 3);
    const std::string dump = JoinPath(JeTemporaryFolder(), "_PENNAROUSER.TMP");
    EXPECT_FALSE(std::filesystem::exists(dump));

    // A lookup in the middle ends it: the entry reader is shared.
    ASSERT_TRUE(lock.BeginEntryEnumeration(kUserLocation));
    EXPECT_EQ(lock.NextEntry(kUserLocation).headword, u"赤");
    EXPECT_EQ(lock.LookUp(u"青", u"ExactMatch").at(0).headword, u"青");
    EXPECT_TRUE(lock.NextEntry(kUserLocation).dictionary.empty());
    lock.EndEntryEnumeration(kUserLocation);
    EXPECT_FALSE(std::filesystem::exists(dump));

    // An empty dictionary: nothing to read, the dump still removed at the end.
    const std::u16string empty = u"file:///empty.MQUJE";
    lock.CreateUserDictionary(empty);
    lock.Wrapper().LookUpUserDictionary(u"x", true, empty);
    EXPECT_FALSE(lock.BeginEntryEnumeration(empty));
    EXPECT_TRUE(std::filesystem::exists(JoinPath(JeTemporaryFolder(), "empty.TMP")));
    lock.EndEntryEnumeration(empty);
    EXPECT_FALSE(std::filesystem::exists(JoinPath(JeTemporaryFolder(), "empty.TMP")));
    EXPECT_EQ(StoredCount(lock, empty), 0);
}

TEST_F(DictionaryEntries, UserDictionariesAreMadeAndRemoved) {
    VendorEngineLock lock(preferences_.Get());
    const std::u16string location = u"file:///mine.MQUJE";
    const std::string user = GetUserDataFolder(kJeUserFolder);
    lock.CreateUserDictionary(location);
    EXPECT_TRUE(std::filesystem::exists(JoinPath(user, "mine.jud")));
    try {
        lock.CreateUserDictionary(location);
        ADD_FAILURE() << "a second creation succeeded";
    } catch (const DivedezEngineWrapper::DivedezError& error) {
        EXPECT_EQ(error.Code(), 701);
    }
    lock.DeleteUserDictionary(location);
    for (const char* extension : {".jud", ".pri", ".tem"})
        EXPECT_FALSE(std::filesystem::exists(JoinPath(user, std::string("mine") + extension)));
    lock.DeleteUserDictionary(location);  // gone already: nothing happens
}

TEST_F(DictionaryEntries, PartsOfSpeechOfUserEntries) {
    VendorEngineLock lock(preferences_.Get());
    const std::vector<std::u16string> always = {u"Noun", u"ProperNoun", u"SahenNoun", u"Determiner",
                                                u"Counting Suffix"};
    auto with = [&](std::vector<std::u16string> extra) {
        std::vector<std::u16string> names = {u"Noun", u"ProperNoun"};
        for (const auto& name : {u"Verb"})
            if (std::find(extra.begin(), extra.end(), name) != extra.end()) names.push_back(name);
        names.push_back(u"SahenNoun");
        for (const auto& name : {u"Adjective", u"Nominal Adjective", u"Adverb"})
            if (std::find(extra.begin(), extra.end(), name) != extra.end()) names.push_back(name);
        names.push_back(u"Determiner");
        names.push_back(u"Counting Suffix");
        return names;
    };
    const struct {
        std::u16string word;
        std::vector<std::u16string> parts;
        std::vector<std::u16string> verbKinds;
    } rows[] = {
        {u"読む", with({u"Verb"}), {u"五段"}},
        {u"食べる", with({u"Verb"}), {u"一段"}},
        {u"勉強する", with({u"Verb"}), {u"サ変"}},
        {u"来る", with({u"Verb"}), {u"五段", u"カ変"}},  // also きたる, a five-row verb
        {u"高い", with({u"Adjective"}), {}},
        {u"静か", with({u"Nominal Adjective"}), {}},
        {u"ゆっくり", with({u"Verb", u"Adverb"}), {u"サ変"}},  // ゆっくりする
        {u"ｚｚｑｘ", always, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.word.begin(), r.word.end()));
        EXPECT_EQ(lock.GetValidSourcePOS(r.word), r.parts);
        EXPECT_EQ(lock.GetValidSourceSubPOS(r.word, u"Verb"), r.verbKinds);
    }
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"猫", u"Noun").size(), 13u);
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"猫", u"Noun").front(), u"");
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"猫", u"SahenNoun"), lock.GetValidSourceSubPOS(u"猫", u"Noun"));
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"東京", u"ProperNoun"),
              (std::vector<std::u16string>{u"姓", u"名", u"地名", u"企業名", u"その他"}));
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"静か", u"Nominal Adjective"),
              (std::vector<std::u16string>{u"", u"タルト型"}));
    EXPECT_EQ(lock.GetValidSourceSubPOS(u"の", u"Function"),
              (std::vector<std::u16string>{u"名詞名詞", u"名詞動詞", u"動詞名詞", u"動詞動詞"}));
    for (const char16_t* none : {u"Adjective", u"Adverb", u"Determiner", u"Counting Suffix"})
        EXPECT_TRUE(lock.GetValidSourceSubPOS(u"高い", none).empty());
}

// Against the recording fake: what only a scripted library shows.
class DictionaryEntriesOnTheFake : public WrapperTest {
  protected:
    ComPtr<IDispatch> Preferences() {
        auto values = DefaultPreferenceValues();
        values[u"Dictionary_0"] = kUserLocation;
        return MakePreferences(values);
    }
};

TEST_F(DictionaryEntriesOnTheFake, ShowEntriesFiltersAndGroupsTheTable) {
    Script("dictionary-row\t猫\t名詞\tcat\tc\tpuss\tc\tfeline\tt\n"
           "dictionary-row\t猫背\t名詞\tstoop\tc\n"
           "dictionary-row\t犬\t名詞\tdog\tt\n");
    VendorEngineLock lock(Preferences().Get());
    DivedezEngineWrapper& w = lock.Wrapper();
    const auto general = w.ShowEntries(u"猫", false, u"sys.SDJE", u"c");
    ASSERT_EQ(general.size(), 3u);
    EXPECT_EQ(Headwords(general), (std::vector<std::u16string>{u"猫", u"猫", u"猫背"}));
    EXPECT_EQ(general[1].translations.at(0).text, u"puss");
    EXPECT_EQ(w.ShowEntries(u"猫", true, u"sys.SDJE", u"c").size(), 2u);  // 猫背 dropped
    EXPECT_EQ(Headwords(w.ShowEntries(u"猫", false, u"x.MQTJE", u"t")),
              (std::vector<std::u16string>{u"猫", u"犬"}));
    const auto grouped = w.ShowEntries(u"猫", false, u"u.MQUJE", u"cu");
    ASSERT_EQ(grouped.size(), 3u);  // "cu" is no "u": one result a translation
    // With "u" all of a row's translations stay together; a row without any
    // "u" translation gives nothing.
    Script("dictionary-row\t鳥\t名詞\tbird\tu\tfowl\tu\tavian\tc\n");
    const auto user = w.ShowEntries(u"鳥", true, u"u.MQUJE", u"u");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].translations.size(), 2u);
}

// The entry reader on mt_dic2_show's text: an empty line ends the block, a
// text without its final ";" still gives its entry, and a headword that is
// no headword of the table is still shown.
TEST_F(DictionaryEntriesOnTheFake, UserLookupsReadTheListings) {
    Script("dictionary-row\t本\t名詞\tbook\tu\n"
           "entry-listing\t本\t本;名詞;;\\n book((英品詞 noun))\\n\\n volume()\\n;\\n\n"
           "entry-listing\t本棚\t本棚;名詞;(読み ほんだな);\\nbookshelf()\\n;\n");
    VendorEngineLock lock(Preferences().Get());
    const auto shown = lock.Wrapper().LookUpUserDictionary(u"本棚", false, kUserLocation);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].headword, u"本");
    ASSERT_EQ(shown[0].translations.size(), 1u);
    EXPECT_EQ(shown[0].translations[0].text, u"book");
    EXPECT_EQ(shown[1].headword, u"本棚");
    EXPECT_EQ(shown[1].attributes.at(0).value, u"ほんだな");
    EXPECT_EQ(shown[1].translations.at(0).text, u"bookshelf");
    const auto calls = CallsStartingWith(Log(), "mt_dic2_show");
    EXPECT_EQ(calls.size(), 2u);

    // A listing that ends without the block's ";" still gives its entry.
    Script("entry-listing\t犬\t犬;名詞;;\\n dog((英品詞 noun))\n");
    const auto dog = lock.Wrapper().ShowUserEntries(u"犬", kUserLocation);
    ASSERT_EQ(dog.size(), 1u);
    EXPECT_EQ(dog[0].translations.at(0).text, u"dog");
    EXPECT_EQ(dog[0].translations.at(0).attributes.at(0).value, u"noun");
}

// The count entry is out of the dictionary while it is dumped; a failing
// dump must not lose it.
TEST_F(DictionaryEntriesOnTheFake, AFailingDumpWritesTheCountEntryBack) {
    VendorEngineLock lock(Preferences().Get());
    Script("dictionary-row\t＊＊エントリ数管理＊＊\t名詞\t5\tu\n"
           "entry-listing\t＊＊エントリ数管理＊＊\t＊＊エントリ数管理＊＊;名詞;;\\n5((英品詞 noun))\\n;\\n\n");
    const std::size_t before = CallsStartingWith(Log(), "").size();
    // The calls of Begin: DICT_USER read and set, the table, the listing,
    // DICT_USER read again, the delete, then the dump: the seventh from here.
    Script("fail\t7\t1033\n");
    EXPECT_THROW(lock.BeginEntryEnumeration(kUserLocation), DivedezEngineWrapper::DivedezError);
    const auto calls = CallsStartingWith(Log(), "");
    ASSERT_GT(calls.size(), before);
    const std::vector<std::string> made(calls.begin() + static_cast<long>(before), calls.end());
    const auto dels = CallsStartingWith(Log(), "mt_dic2_del");
    const auto adds = CallsStartingWith(Log(), "mt_dic2_add");
    ASSERT_EQ(dels.size(), 1u);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_NE(adds[0].find(";5(("), std::string::npos) << adds[0];
    EXPECT_EQ(made.back(), adds[0]);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_dump_transdic_ex").size(), 1u);
}

}  // namespace
}  // namespace pennaro::je::testing
