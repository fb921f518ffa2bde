#include "engine/ej/service/DecorePrefs.h"

#include <algorithm>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/PreferenceVocabulary.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::array<const char*, 28> kModalTags = {
    "AuxVerbCan",    "AuxVerbCanbe",    "AuxVerbCannot",    "AuxVerbCannotbe",
    "AuxVerbCould",  "AuxVerbCouldbe",  "AuxVerbCouldnot",  "AuxVerbCouldnotbe",
    "AuxVerbMay",    "AuxVerbMaybe",    "AuxVerbMaynot",    "AuxVerbMaynotbe",
    "AuxVerbMight",  "AuxVerbMightbe",  "AuxVerbMightnot",  "AuxVerbMightnotbe",
    "AuxVerbMust",   "AuxVerbMustbe",   "AuxVerbMustnot",   "AuxVerbMustnotbe",
    "AuxVerbWill",   "AuxVerbWould",    "AuxVerbShall",     "AuxVerbShallnot",
    "AuxVerbShould", "AuxVerbShouldbe", "AuxVerbShouldnot", "AuxVerbShouldnotbe"};

std::uint8_t Flag(const PreferencesAccessor& preferences, const char* tag) {
    return ReadFlagPreference(preferences, tag) ? 1 : 0;
}

}  // namespace

bool DictionaryNameTable::HasName(std::string_view name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool DictionaryNameTable::HasNumber(std::uint32_t number) const {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

void DictionaryNameTable::Add(std::string name, std::uint32_t number) {
    names.push_back(std::move(name));
    numbers.push_back(number);
}

const std::array<const char*, 28>& ModalOptionTags() {
    return kModalTags;
}

void DecodeOptions(const PreferencesAccessor& preferences, DecorePrefs& prefs) {
    prefs.speed = ReadKeywordPreference(preferences, "TranslationSpeed");
    prefs.flags[2] = Flag(preferences, "ShowArts");
    prefs.flags[3] = Flag(preferences, "TransDialog");
    prefs.flags[4] = Flag(preferences, "TransParenAtEnd");
    prefs.flags[5] = Flag(preferences, "ShortenRepeatedLetters");
    prefs.options[kPolitenessOption] = ReadKeywordPreference(preferences, "Politeness");
    // A modal rendering counts only while its group's AutoSelectAuxVerb flag
    // is off (ReadKeywordPreference gives 0 otherwise).
    for (std::size_t i = 0; i < kModalTags.size(); ++i) {
        prefs.options[kFirstModalOption + i] = ReadKeywordPreference(preferences, kModalTags[i]);
    }
    for (std::size_t i = 0; i < prefs.technicalFields.size(); ++i) {
        prefs.technicalFields[i] = Flag(preferences, ("tech" + std::to_string(i)).c_str());
    }
    prefs.options[kDomainTypeOption] = ReadKeywordPreference(preferences, "InputTextDomainType");
    prefs.options[kAlwaysOneOption] = 1;
    prefs.options[kTheyTranslationOption] = ReadKeywordPreference(preferences, "TheyTransType");
    prefs.options[kDigitTranslationOption] = ReadKeywordPreference(preferences, "DigitTranslation");
    prefs.options[kTranslationOfYouOption] = ReadKeywordPreference(preferences, "TranslationOfYou");
    prefs.moreFlags[0] = Flag(preferences, "ShowGLOMs");
    prefs.options[kProperNounsOption] = ReadKeywordPreference(preferences, "ProperNouns");
    prefs.flags[0] = prefs.flags[1] = Flag(preferences, "HonorPriority");
    prefs.moreFlags[1] = Flag(preferences, "UseFuzzy");
    prefs.moreFlags[2] = Flag(preferences, "AllowFuzzyMatchOfAnyFormality");
    prefs.fuzzyStrength = ReadKeywordPreference(preferences, "FuzzyStrength");
    prefs.userSentenceEndFile =
        Flag(preferences, "UseUserSEF")
            ? DictionaryLocationToPath(preferences.GetPreferenceA("UserSEFFile_0"))
            : std::string();
}

std::shared_ptr<CachedDecorePrefs> BuildCachedDecorePrefs(
    const PreferencesAccessor& preferences, IDispatch* errorInterface,
    bool noSystemDictionaryAllowed, const std::vector<std::string>& locationsAtGivenPath) {
    auto record = std::make_shared<CachedDecorePrefs>();
    record->noSystemDictionaryAllowed = noSystemDictionaryAllowed;
    record->html = ReadFlagPreference(preferences, "HTML");
    record->sgml = ReadFlagPreference(preferences, "SGML");
    if (record->html) {
        record->htmlBaseUrl = preferences.GetPreferenceW(u"HTMLBaseURL");
        record->htmlLinkPrefix = preferences.GetPreferenceW(u"HTMLLinkPrefix");
    }
    LoadDictionaries(*record, preferences, errorInterface, locationsAtGivenPath);
    DecodeOptions(preferences, record->options);
    record->sgmlPublicId =
        ConvertCp932ToWideString(preferences.GetPreferenceA("SGMLPublicDocTypeID").c_str());
    return record;
}

}  // namespace pennaro
