#include "client/framework/engines/EngineConfigurations.h"

#include <algorithm>

#include "client/framework/engines/TranslationEnginePrefs.h"

namespace pennaro {

bool ParseEngineConfigString(const std::string& text, EngineConfiguration& out) {
    const std::size_t arrow = text.find(kEngineConfigPairSeparator);
    if (arrow == std::string::npos) return false;
    const std::size_t colons = text.find(kEngineConfigVersionSeparator);
    // "->" comes before "::" in every configuration written; a text where it
    // does not has no engine name between them.
    if (colons == std::string::npos || colons < arrow + 2) return false;
    out.languagePair = text.substr(0, arrow);
    out.versionIndependentName = text.substr(arrow + 2, colons - arrow - 2);
    out.version = text.substr(colons + 2);
    out.latest = out.version == kEngineConfigLatestVersion;
    return true;
}

std::vector<std::string> LoadEngineConfigurations() {
    std::vector<std::string> list;
    TranslationEnginePrefsFile prefs;
    ReadNumberedStrings(prefs, kEngineConfigValuePrefix, list);
    return list;
}

int FindEngineConfiguration(const std::vector<std::string>& list, const std::string& pair) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        EngineConfiguration parsed;
        if (ParseEngineConfigString(list[i], parsed) && parsed.languagePair == pair)
            return static_cast<int>(i);
    }
    return -1;
}

std::string GetEngineConfiguration(const std::vector<std::string>& list, const std::string& pair) {
    const int index = FindEngineConfiguration(list, pair);
    return index < 0 ? std::string() : list[static_cast<std::size_t>(index)];
}

EngineSpecificationRef ResolveEngineConfiguration(const std::string& versionIndependentName,
                                                  const std::string& version, bool latest) {
    const EngineLocatorRef locator = CreateEngineLocatorRef();
    if (latest) return locator.GetLatestForVersionIndependentFullNameA(versionIndependentName);
    for (const EngineSpecificationRef& specification :
         locator.GetAllTranslationEnginesForVersionIndependentFullNameA(versionIndependentName)) {
        if (specification.GetMajorVersionNameA() == version) return specification;
    }
    return EngineSpecificationRef();
}

EngineSpecificationRef FindEngineForConfiguration(const std::string& pair) {
    const std::string configuration = GetEngineConfiguration(LoadEngineConfigurations(), pair);
    EngineConfiguration parsed;
    if (!configuration.empty() && ParseEngineConfigString(configuration, parsed))
        return ResolveEngineConfiguration(parsed.versionIndependentName, parsed.version,
                                          parsed.latest);
    const EngineLocatorRef locator = CreateEngineLocatorRef();
    const std::vector<std::string> names =
        locator.GetAllVersionIndependentFullNamesForLanguagePairA(pair, true);
    if (names.empty()) return EngineSpecificationRef();
    return locator.GetLatestForVersionIndependentFullNameA(names.front());
}

EngineSpecificationRef FindLatestEngineForLanguagePair(const std::string& pair) {
    const EngineLocatorRef locator = CreateEngineLocatorRef();
    const std::vector<std::string> pairs = locator.GetAllLanguagePairsA(true);
    if (pairs.empty()) throw static_cast<long>(E_NOINTERFACE);
    const std::string candidate =
        std::find(pairs.begin(), pairs.end(), pair) != pairs.end() ? pair : pairs.front();
    const std::vector<std::string> names =
        locator.GetAllVersionIndependentFullNamesForLanguagePairA(candidate, true);
    if (names.empty()) throw static_cast<long>(E_NOINTERFACE);
    return locator.GetLatestForVersionIndependentFullNameA(names.front());
}

}  // namespace pennaro
