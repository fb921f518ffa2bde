#include "engine/ej/service/TranslationOptions.h"

#include "engine/common/DictionaryWeights.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/data/SplitPatterns.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/DefaultPreferences.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/ComPtr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// The core's process-wide scale of the learning weight.
constexpr double kSearchLimitScale = 0.11;

// The value of `code` in `table`, or `fallback` outside it.
template <typename T, std::size_t N>
T Coded(std::int32_t code, const T (&table)[N], T fallback) {
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : fallback;
}

ComPtr<ITranslationPreferences2> DefaultSet() {
    ComPtr<ITranslationPreferences2> preferences;
    const HRESULT hr = CreateTranslationPreferences(&preferences);
    if (FAILED(hr)) throw static_cast<long>(hr);
    FillDefaultPreferences(PreferencesAccessor(preferences.Get()));
    return preferences;
}

}  // namespace

std::uint16_t SpeedOfTranslationSpeed(int code) {
    // The single-precision 0.01 falls just short of 0.01, so the product
    // truncates to one less than the code.
    return static_cast<std::uint16_t>(code * static_cast<double>(0.01f) * 100.0);
}

DefaultTranslation TranslationOptionsFrom(const DecorePrefs& prefs) {
    DefaultTranslation d;
    TranslatorOptions& o = d.options;
    std::vector<std::uint16_t> numbers;
    for (const Dictionary_EX& dictionary : prefs.dictionaries)
        numbers.push_back(static_cast<std::uint16_t>(dictionary.GetDictionaryId()));
    o.dictionaryPriorities = MakeDictionaryWeights(numbers);
    o.splitPatterns = &ShippedSplitPatterns();

    static constexpr std::int32_t kSearchLimits[] = {8, 20, 50};
    o.scoreLevel = Coded(prefs.options[kAlwaysOneOption], kSearchLimits, o.scoreLevel);
    o.userWeight = static_cast<float>(o.scoreLevel * kSearchLimitScale * 0.01);
    o.dialogScores = prefs.flags[3];
    o.parenAtEndScores = prefs.flags[4];
    o.reserved = prefs.flags[5];
    o.searchLevel = SpeedOfTranslationSpeed(prefs.speed);
    static constexpr std::int32_t kProperNounModes[] = {11, 12, 13};
    o.properNounMode = Coded(prefs.options[kProperNounsOption], kProperNounModes, o.properNounMode);
    o.showGloms = prefs.moreFlags[0];
    static constexpr std::int32_t kTheyCodes[] = {41, 42, 43, 44};
    o.SetStyleCode(Coded(prefs.options[kTheyTranslationOption], kTheyCodes, o.styleCode));
    o.showArts = prefs.flags[2];
    static constexpr std::int32_t kStyles[] = {kPlainStyle, kPoliteStyle, kWrittenStyle};
    o.politenessCode = Coded(prefs.options[kPolitenessOption], kStyles, o.politenessCode);
    static constexpr std::int32_t kYouCodes[] = {0, 1};
    o.youTranslation = Coded(prefs.options[kTranslationOfYouOption], kYouCodes, o.youTranslation);
    // "DBCS" full width, "ASCII" half width, "Unchanged".
    static constexpr std::int32_t kDigitModes[] = {2, 1, 0};
    o.digitMode = Coded(prefs.options[kDigitTranslationOption], kDigitModes, o.digitMode);
    for (std::size_t i = 0; i < o.optionValues.size(); ++i)
        o.optionValues[i] = prefs.options[kFirstModalOption + i];
    o.optionSwitches = prefs.technicalFields;

    d.flags.variant2Allowed = prefs.flags[0];
    d.flags.variant5Allowed = prefs.flags[1];
    d.flags.firstDomainActive = prefs.options[kDomainTypeOption] == 1 ? 1 : 0;
    return d;
}

DecorePrefs DefaultDecorePrefs(std::vector<Dictionary_EX> dictionaries) {
    const ComPtr<ITranslationPreferences2> preferences = DefaultSet();
    DecorePrefs prefs;
    DecodeOptions(PreferencesAccessor(preferences.Get()), prefs);
    prefs.dictionaries = std::move(dictionaries);
    return prefs;
}

DefaultTranslation DefaultTranslationFor(std::vector<Dictionary_EX> dictionaries) {
    return TranslationOptionsFrom(DefaultDecorePrefs(std::move(dictionaries)));
}

std::shared_ptr<const CachedDecorePrefs> DecodeHostPreferences(const HostDictionaries& host,
                                                               IDispatch* errorInterface) {
    try {
        const ComPtr<ITranslationPreferences2> object = DefaultSet();
        const PreferencesAccessor preferences(object.Get());
        preferences.PutPreferenceA("UseLearning", "0");
        std::vector<std::string> atGivenPath = host.userDictionaries;
        atGivenPath.insert(atGivenPath.end(), host.dictionaries.begin(), host.dictionaries.end());
        std::vector<std::u16string> list;
        for (const std::string& location : atGivenPath)
            list.push_back(ConvertNarrowToWideAnsi(location));
        if (host.dictionaries.empty()) {
            for (std::u16string& location : preferences.GetDictionaryList())
                list.push_back(std::move(location));
        }
        preferences.PutDictionaryList(list);
        return BuildCachedDecorePrefs(preferences, errorInterface, false, atGivenPath);
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        throw static_cast<long>(E_ALREADY_REPORTED);
    }
}

}  // namespace pennaro
