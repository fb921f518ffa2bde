#pragma once
// Engine configurations: shared settings that pin a language pair to an
// engine, either to a named major version or to the newest one. A
// configuration is the narrow (code page 932) text
//   <language pair>-><version-independent engine name>::<major version>
// where the version may be the marker "**LATEST**". The parts are not
// trimmed. They are stored as "EngineConfig_0", "EngineConfig_1", ... in the
// shared engine settings key (TranslationEnginePrefs.h), read afresh by
// every lookup, so a change another program makes counts at the next one.
//
// The lookups create a fresh locator each (released before they return);
// TranslationEngineLocatorCreationError passes through when it cannot be
// created, and failing locator calls are thrown as their HRESULT (a
// `long`): a "**LATEST**" configuration naming an engine that is no longer
// registered throws E_INVALIDARG.
#include <string>
#include <vector>

#include "client/framework/engines/EngineLocatorRef.h"
#include "client/framework/engines/EngineSpecificationRef.h"

namespace pennaro {

inline constexpr char kEngineConfigPairSeparator[] = "->";
inline constexpr char kEngineConfigVersionSeparator[] = "::";
inline constexpr char kEngineConfigLatestVersion[] = "**LATEST**";
inline constexpr char kEngineConfigValuePrefix[] = "EngineConfig_";
inline constexpr char kNoLanguagePair[] = "";
inline constexpr char kDefaultLanguagePair[] = "English to Japanese";

struct EngineConfiguration {
    std::string languagePair;
    std::string versionIndependentName;
    std::string version;
    bool latest = false;
};

// False for a text without "->" or without "::" (both searched from the
// start); `out` is then left as it was.
bool ParseEngineConfigString(const std::string& text, EngineConfiguration& out);

// The stored configurations in index order, up to the first missing index.
// An unreadable key gives an empty list.
std::vector<std::string> LoadEngineConfigurations();

// The index of the first configuration that parses and whose pair equals
// `pair` byte for byte, or -1; and that configuration, or "".
int FindEngineConfiguration(const std::vector<std::string>& list, const std::string& pair);
std::string GetEngineConfiguration(const std::vector<std::string>& list, const std::string& pair);

// "**LATEST**": the locator's preferred version of the engine. Otherwise the
// first registered version whose major version name equals `version`
// exactly, or the empty specification.
EngineSpecificationRef ResolveEngineConfiguration(const std::string& versionIndependentName,
                                                  const std::string& version, bool latest);

// The engine that serves `pair`: the stored configuration's, else the
// latest version of the first engine the locator lists for the pair (wild
// cards allowed), else the empty specification.
EngineSpecificationRef FindEngineForConfiguration(const std::string& pair);

// Ignores the configurations: the latest version of the first engine for
// `pair` when the locator lists that pair, else for the first pair it lists.
// Throws E_NOINTERFACE when no pair, or no engine for the chosen pair, is
// registered.
EngineSpecificationRef FindLatestEngineForLanguagePair(const std::string& pair);

}  // namespace pennaro
