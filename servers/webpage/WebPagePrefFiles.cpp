#include "servers/webpage/WebPagePrefFiles.h"

#include "servers/webproxy/HTTPProxy2PrefFiles.h"

namespace pennaro {

WebPageMainPrefFile::WebPageMainPrefFile() {
    SetKeyPath("Quillon Corp.", kWebPagePreferenceApplication, "Proxy Server Preferences");
}

WebPageTranslationPrefFile::WebPageTranslationPrefFile() {
    SetKeyPath("Quillon Corp.", kWebPagePreferenceApplication, "Translation Engine Preferences");
}

std::uint32_t ReadServerStartPort() {
    DWORD port = kDefaultPageServerStartPort;
    WebPageMainPrefFile().ReadDWORD("ServerStartPort", port);
    return port;
}

void UseWebPagePreferences() { SetProxyPreferenceApplication(kWebPagePreferenceApplication); }

}  // namespace pennaro
