#pragma once
// Preferences over dictionaries of the test's own: a program folder with the
// bundled main system dictionary and morphology tables, a second built-in
// dictionary "Other.sdej" (number 2), and a user dictionary "user.MQUEJ" in
// the test's user data folder, learning on. Entries are looked up through the
// decoded record, as a lookup would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/browse/BrowsingPreferences.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "platform/files/SuitePaths.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse::testing {

using namespace pennaro::testing;

inline UDEntryInOSS_EX UserNoun(const std::u16string& singular, const std::u16string& plural,
                                const std::u16string& translation) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(3);
    entry.SetSourceForm(0, singular);
    entry.SetSourceForm(1, plural);
    entry.SetTranslation(translation);
    return entry;
}

inline UDEntryInOSS_EX UserVerb(const std::vector<std::u16string>& forms, const std::u16string& translation,
                                int subtype = 5) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(4);
    entry.SetVerbSubtype(subtype);
    for (int i = 0; i < 5 && i < static_cast<int>(forms.size()); ++i) entry.SetSourceForm(i, forms[i]);
    entry.SetTranslation(translation);
    return entry;
}

// Adds the entries to the user dictionary file at `path` (made when new).
inline void AddUserEntries(const std::string& path, const std::vector<UDEntryInOSS_EX>& entries) {
    IDispatch* raw = nullptr;
    OpenEJUserDictionaryFile(&raw, ConvertNarrowToWideAnsi(path), std::filesystem::exists(path) ? 1 : 0);
    ComPtr<IDispatch> object;
    object.Attach(raw);
    ComPtr<IUDFile> file;
    ASSERT_EQ(object.As(&file), S_OK);
    for (const UDEntryInOSS_EX& entry : entries) {
        ComPtr<IUDEntryGroup> group;
        group.Attach(NewUDEntryGroup(entry));
        ASSERT_EQ(file->AddEntry(group.Get(), nullptr), S_OK);
    }
}

// "zebra" (a noun), "zebrahelp" (a helper verb category that is never
// reported, and a noun), "zebrablank" (a noun without translation text) and
// "zebrathing" (a category outside the parts of speech).
inline FixtureDictionary OtherDictionary() {
    FixtureDictionary other;
    other.id = 2;
    auto add = [&](const char* headword, std::vector<std::pair<const char*, const char*>> readings) {
        FixtureEntry entry;
        entry.headword = headword;
        for (const auto& [category, target] : readings) {
            FixtureFinePOS fp;
            fp.pos = CategoryCodeOfName(category);
            FixtureParaphrase translation;
            translation.target = target;
            translation.serial = static_cast<std::uint32_t>(other.entries.size() * 10 + entry.finePOSes.size() + 1);
            fp.paraphrases.push_back(translation);
            entry.finePOSes.push_back(fp);
        }
        other.keys.push_back({headword, static_cast<int>(other.entries.size())});
        other.entries.push_back(entry);
    };
    add("zebra", {{"N", "sima"}});
    add("zebrablank", {{"N", ""}});
    add("zebrahelp", {{"VT31", "tasuke"}, {"VI16", "tasuke"}, {"VI19", "tasuke"}, {"N", "hoka"}});
    add("zebrathing", {{"ADJUNCT", "mono"}});
    return other;
}

class BrowsingFixture : public ::testing::Test {
  protected:
    static constexpr char16_t kMainLocation[] = u"builtin://Quillon E to J Dictionary.sdej";
    static constexpr char16_t kOtherLocation[] = u"builtin://Other.sdej";
    static constexpr char16_t kUserLocation[] = u"file:///user.MQUEJ";

    void SetUp() override {
        namespace fs = std::filesystem;
        program_ = MakeTestFolder("program");
        const std::string data = PENNARO_EJ_DATA_DIR;
        for (const char* file : {"EJMorphology.dat", "Quillon E to J Dictionary.sdej", "EJFeatures.dat"})
            fs::create_symlink(data + "/" + file, program_ + "/" + file);
        WriteTestFile(program_ + "/Other.sdej", WriteFixtureDictionary(OtherDictionary()));
        SetProgramFolderOverride(program_);
        users_ = GetUserDataFolder(kUserDictionaryFolder);
        EnsureFolder(users_);
        userPath_ = users_ + "/user.MQUEJ";
        AddUserEntries(userPath_, {UserNoun(u"mouse", u"mice", u"ネズミ"),
                                   UserVerb({u"glimp", u"glimped", u"glimped", u"glimps", u"glimping"},
                                            u"ちらりと見る")});
        CComObject<TranslationPreferences>* made = nullptr;
        ASSERT_EQ(CComObject<TranslationPreferences>::CreateInstance(&made), S_OK);
        prefs_ = ComPtr<ITranslationPreferences2>(static_cast<ITranslationPreferences2*>(made));
        prefs_.As(&prefsDispatch_);
        const PreferencesAccessor accessor(prefs_.Get());
        accessor.PutDictionaryList({kMainLocation, kOtherLocation, kUserLocation});
        accessor.PutPreferenceA("UseLearning", "1");
        accessor.PutPreferenceA("LearningDirectory", "file:///_PENNAROUSER");
    }
    void TearDown() override { SetProgramFolderOverride(""); }

    PreferencesHandle Handle() { return MakePreferencesHandle(prefsDispatch_.Get()); }

    // The dictionary of the record with that number.
    static Dictionary_EX DictionaryNumbered(const PreferencesHandle& handle, int number) {
        for (const Dictionary_EX& d : handle->Record()->options.dictionaries)
            if (d.GetDictionaryId() == number) return d;
        ADD_FAILURE() << "no dictionary " << number;
        return {};
    }
    // The first fine part of speech under the key whose category's name
    // begins with `category` (any when empty).
    static FinePOS_EX FinePOSOf(const Dictionary_EX& d, const std::string& key, const std::string& category = "") {
        for (auto entries = d.Lookup(key); !entries.AtEnd(); entries.Advance()) {
            for (auto fps = entries.Current().GetFinePOSes(); !fps.AtEnd(); fps.Advance()) {
                const FinePOS_EX fp = fps.Current();
                if (entries.Current().GetHeadword() == key && fp.GetCategoryCode().starts_with(category)) return fp;
            }
        }
        ADD_FAILURE() << "no " << category << " " << key;
        return {};
    }
    static Paraphrase_EX FirstParaphrase(const FinePOS_EX& fp) { return fp.GetParaphrases().Current(); }

    std::string program_, users_, userPath_;
    ComPtr<ITranslationPreferences2> prefs_;
    ComPtr<IDispatch> prefsDispatch_;
};

}  // namespace pennaro::browse::testing
