#include "engine/je/vendor/VendorEnvironment.h"

#include <algorithm>

#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/vendor/VendorErrors.h"

namespace pennaro::je {

namespace {

struct OptionValues {
    std::string_view name;
    std::vector<std::string_view> values;
};

// Each option's values; the first of the engine's defaults is among them.
const std::vector<OptionValues>& OptionTable() {
    static const std::vector<OptionValues> table = {
        {"BCON_DELIM", {"Null", "comma", "semicolon"}},
        {"DOCU_KIND", {"Null", "manual", "mail", "news", "paper"}},
        {"ENGM_COMPN", {"hyphen", "space", "join"}},
        {"ENGM_TITLE_CAP", {"head", "all", "none"}},
        {"GENE_ARTCL", {"the", "a", "Null", "Default"}},
        {"GENE_IMP", {"do", "please"}},
        {"GENE_LIST", {"imperative", "declarative", "gerund", "toinf", "3sp"}},
        {"GENE_NADONO", {"such_as", "like", "etc"}},
        {"IMP_SUBJ", {"should", "must", "imperative"}},
        {"KATA_ROMAN", {"OFF", "ON"}},
        {"META_HEADER_FIX", {"no", "yes"}},
        {"MULTIDIC_SRCH_MODE", {"Merge_All", "First_Found"}},
        {"PARS_SAHEN", {"present", "absent"}},
        {"SOKUON_MODE", {"ON3", "ON2", "ON1", "OFF"}},
        {"TRAN_ABBR", {"yes", "no"}},
        {"TRAN_CST", {"make", "let", "have"}},
        {"TRAN_NIHA", {"how", "to"}},
        {"TRAN_NO_SUBJ", {"not_human", "passive", "human", "imperative", "3sp"}},
        {"TRAN_RENGO", {"noun", "verb"}},
        {"TRAN_SAHEN", {"verb", "noun"}},
        {"TRAN_SAHEN_TITLE", {"noun", "verb"}},
        {"TRAN_SARETA", {"past", "perfect"}},
        {"TRAN_TEIRU_PF", {"perfective", "progressive", "present"}},
        {"TRAN_TEIRU_PG", {"progressive", "perfective", "present"}},
    };
    return table;
}

struct SetName {
    std::string_view name;
    DictionarySet set;
    std::size_t limit;
};

constexpr SetName kSetNames[] = {
    {"DICT_USER", DictionarySet::User, kMaxDictionariesInSet},
    {"DICT_TECH", DictionarySet::Technical, kMaxDictionariesInSet},
    {"DICT_TM", DictionarySet::Memory, 1},
};

const SetName* FindSet(std::string_view name) {
    for (const SetName& set : kSetNames)
        if (set.name == name) return &set;
    return nullptr;
}

std::vector<std::string_view> SplitNames(std::string_view value) {
    std::vector<std::string_view> names;
    for (;;) {
        const std::size_t slash = value.find('/');
        names.push_back(value.substr(0, slash));
        if (slash == std::string_view::npos) return names;
        value.remove_prefix(slash + 1);
    }
}

int CheckSetValue(const SetName& set, std::string_view value, const VendorFolders& folders) {
    if (value == kDoNotUse) return kVendorSuccess;
    const std::vector<std::string_view> names = SplitNames(value);
    if (names.size() > set.limit) return kTooManyDictionaries;
    for (std::string_view name : names)
        if (const int code = CheckDictionary(folders, set.set, name)) return code;
    return kVendorSuccess;
}

}  // namespace

const std::vector<std::string_view>& VendorEnvironmentNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const OptionValues& option : OptionTable()) all.push_back(option.name);
        for (const SetName& set : kSetNames) all.push_back(set.name);
        return all;
    }();
    return names;
}

const std::vector<std::string_view>& AllowedOptionValues(std::string_view name) {
    static const std::vector<std::string_view> none;
    for (const OptionValues& option : OptionTable())
        if (option.name == name) return option.values;
    return none;
}

VendorEnvironment::VendorEnvironment() {
    for (const OptionValues& option : OptionTable()) {
        const JeDefaultPreference* preference = FindVendorDefault(option.name);
        values_.emplace(option.name, preference ? preference->value : option.values.front());
    }
    for (const SetName& set : kSetNames) values_.emplace(set.name, kDoNotUse);
}

int VendorEnvironment::Set(std::string_view name, std::string_view value,
                           const VendorFolders& folders) {
    const auto found = values_.find(name);
    if (found == values_.end()) return kUnknownEnvironmentName;
    if (const SetName* set = FindSet(name)) {
        if (const int code = CheckSetValue(*set, value, folders)) return code;
    } else {
        const auto& allowed = AllowedOptionValues(name);
        if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
            return kEnvironmentValueNotAllowed;
    }
    found->second = value;
    return kVendorSuccess;
}

int VendorEnvironment::Get(std::string_view name, std::string& value) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return kUnknownEnvironmentName;
    value = found->second;
    return kVendorSuccess;
}

int VendorEnvironment::PossibleValues(std::string_view name, const VendorFolders& folders,
                                      std::vector<std::string>& values) const {
    if (values_.find(name) == values_.end()) return kUnknownEnvironmentName;
    values.clear();
    if (const SetName* set = FindSet(name)) {
        values = PresentDictionaries(folders, set->set);
        values.emplace_back(kDoNotUse);
    } else {
        for (std::string_view value : AllowedOptionValues(name)) values.emplace_back(value);
    }
    return kVendorSuccess;
}

}  // namespace pennaro::je
