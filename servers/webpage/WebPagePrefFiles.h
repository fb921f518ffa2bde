#pragma once
// The page translation server's own preference files, apart from the web
// proxy's, under HKEY_CURRENT_USER\Software\Quillon Corp.\PennaroV6\Web Translator:
// "Proxy Server Preferences" (ProxyEnabled, ProxyPrefs_TaskBarIcon, the
// page modes, the exclusions, the outer proxy, ServerStartPort) and
// "Translation Engine Preferences" (StoreEngineConfigurationLocally,
// CurrentLanguagePair, the styles). Every file is made where it is needed
// and read afresh.
//
// The proxy machinery the server shares reads its settings through the
// proxy's preference files; UseWebPagePreferences points those at these
// keys for the whole process.
#include <cstdint>

#include "platform/prefs/PrefFile.h"

namespace pennaro {

class WebPageMainPrefFile : public PrefFile {
  public:
    WebPageMainPrefFile();
};

class WebPageTranslationPrefFile : public PrefFile {
  public:
    WebPageTranslationPrefFile();
};

inline constexpr std::uint32_t kDefaultPageServerStartPort = 8080;

// ServerStartPort: the first port the server tries (0: any free one).
std::uint32_t ReadServerStartPort();

// From now on the proxy's preference files are this server's.
void UseWebPagePreferences();

}  // namespace pennaro
