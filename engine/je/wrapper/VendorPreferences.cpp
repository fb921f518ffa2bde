// Bringing the library's environment in line with a caller's preferences.
#include <array>
#include <string_view>

#include "engine/common/UserDataFolder.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/files/PathHelpers.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

// The library options copied from the preferences of the same name, in the
// order they are sent.
constexpr std::array<std::string_view, 24> kVendorOptions = {
    "BCON_DELIM",      "DOCU_KIND",          "ENGM_COMPN",   "ENGM_TITLE_CAP", "GENE_ARTCL",
    "GENE_IMP",        "GENE_LIST",          "GENE_NADONO",  "IMP_SUBJ",       "KATA_ROMAN",
    "META_HEADER_FIX", "MULTIDIC_SRCH_MODE", "PARS_SAHEN",   "SOKUON_MODE",    "TRAN_ABBR",
    "TRAN_CST",        "TRAN_NIHA",          "TRAN_NO_SUBJ", "TRAN_RENGO",     "TRAN_SAHEN",
    "TRAN_SAHEN_TITLE", "TRAN_SARETA",       "TRAN_TEIRU_PF", "TRAN_TEIRU_PG",
};

constexpr std::size_t kMostUserDictionaries = 5;
constexpr std::size_t kMostTechnicalDictionaries = 5;
constexpr std::size_t kMostMemories = 1;
constexpr char kNone[] = "<DO-NOT-USE>";
constexpr char16_t kFilePrefix[] = u"file:///";

std::u16string Wide(std::string_view text) { return ConvertNarrowToWideAnsi(std::string(text)); }
std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }

std::string StemOf(std::string_view path) { return Narrow(DictionaryStem(Wide(path))); }

// The numbered list "<prefix>0", "<prefix>1", ... up to the first empty value.
std::vector<std::u16string> NumberedList(const PreferencesAccessor& preferences,
                                         std::string_view prefix) {
    std::vector<std::u16string> list;
    for (std::size_t i = 0;; ++i) {
        std::u16string value = preferences.GetPreferenceW(Wide(std::string(prefix) + std::to_string(i)));
        if (value.empty()) break;
        list.push_back(std::move(value));
    }
    return list;
}

std::string Joined(const std::vector<std::string>& names, std::size_t most) {
    std::string value;
    for (std::size_t i = 0; i < names.size() && i < most; ++i) {
        if (i != 0) value += '/';
        value += names[i];
    }
    return value;
}

std::u16string WithoutFilePrefix(std::u16string_view entry) {
    return std::u16string(entry.starts_with(kFilePrefix) ? entry.substr(8) : entry);
}

}  // namespace

void DivedezEngineWrapper::SetOption(std::string_view name, std::string_view value) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    const std::string nameText(name);
    const std::string valueText(value);
    const char* current = nullptr;
    Check(c.mt_get_env_value(VMT_CONTEXT, nameText.c_str(), &current));
    if (current != nullptr && valueText == current) return;
    const VendorEnvironmentSetting setting{nameText.c_str(), valueText.c_str(), {0, 0, 0, 0}};
    Check(c.mt_set_new_env(VMT_CONTEXT, &setting));
}

void DivedezEngineWrapper::SetUserDictionaries(const std::vector<std::string>& names) {
    if (names.empty()) return;
    SetOption("DICT_USER", Joined(names, kMostUserDictionaries));
}

void DivedezEngineWrapper::SetTechnicalDictionaries(const std::vector<std::string>& names) {
    SetOption("DICT_TECH", names.empty() ? std::string(kNone) : Joined(names, kMostTechnicalDictionaries));
}

void DivedezEngineWrapper::SetTranslationMemory(const std::vector<std::string>& names) {
    SetOption("DICT_TM", names.empty() ? std::string(kNone) : Joined(names, kMostMemories));
}

void DivedezEngineWrapper::ApplyPreferences(const PreferencesAccessor& preferences,
                                            bool browsingOnly) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    for (std::string_view option : kVendorOptions) {
        // An option the set lacks (a set saved by another version, or built
        // from a subset) is sent as its default, so no earlier caller's
        // value carries over into this caller's work.
        std::string value = Narrow(preferences.GetPreferenceW(Wide(option)));
        if (value.empty()) {
            const JeDefaultPreference* fallback = FindVendorDefault(option);
            if (fallback != nullptr) value = std::string(fallback->value);
        }
        SetOption(option, value);
    }

    dictionaryList_ = preferences.GetDictionaryList();
    std::vector<std::string> userSet, technicalSet, memorySet;
    if (!browsingOnly) {
        if (preferences.GetBoolPreference("UseLearning")) {
            const std::vector<std::u16string> learning = NumberedList(preferences, "LearningFile_");
            if (!learning.empty()) {
                const std::string name = Narrow(learning.front());
                const int created =
                    library_->Calls().mt_dic_create_new_transdic(VMT_CONTEXT, name.c_str());
                if (created == 0 || created == 701) userSet.push_back(name);
            }
        }
        for (std::u16string& name : ReadBuiltInDictionaryNames()) dictionaryList_.push_back(std::move(name));
        if (preferences.GetBoolPreference("UsePreEdit")) {
            const std::vector<std::u16string> files = NumberedList(preferences, "PreEditFile_");
            if (!files.empty()) {
                preEdit_.PPED_LoadEntries(JoinPath(GetUserDataFolder(kJePreEditFolder),
                                                   Narrow(WithoutFilePrefix(files.front()))));
                preEdit_.SetMarkers(u"\u2523", u"\u252B");
            }
        }
        if (preferences.GetBoolPreference("UsePostEdit")) {
            const std::vector<std::u16string> files = NumberedList(preferences, "PostEditFile_");
            if (!files.empty()) {
                postEdit_.PPED_LoadEntries(JoinPath(GetUserDataFolder(kJePostEditFolder),
                                                    Narrow(WithoutFilePrefix(files.front()))));
            }
        }
    }
    for (const std::u16string& entry : dictionaryList_) {
        if (HasDictionarySuffix(entry, u".MQUJE")) userSet.push_back(Narrow(DictionaryStem(entry)));
        else if (HasDictionarySuffix(entry, u".MQTJE")) technicalSet.push_back(Narrow(DictionaryStem(entry)));
        else if (HasDictionarySuffix(entry, u".MQMJE")) memorySet.push_back(Narrow(DictionaryStem(entry)));
    }
    if (userSet.empty()) userSet.push_back(StemOf(dummyUserDictionary_));
    SetUserDictionaries(userSet);
    SetTechnicalDictionaries(technicalSet);
    if (!browsingOnly) SetTranslationMemory(memorySet);
}

}  // namespace pennaro::je
