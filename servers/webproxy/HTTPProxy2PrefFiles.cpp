#include "servers/webproxy/HTTPProxy2PrefFiles.h"

#include <atomic>

namespace pennaro {

namespace {
constexpr const char* kCompany = "Quillon Corp.";
std::atomic<const char*> application{kWebProxyPreferenceApplication};
}  // namespace

void SetProxyPreferenceApplication(const char* name) { application.store(name); }
const char* ProxyPreferenceApplication() { return application.load(); }

HTTPProxy2MainPrefFile::HTTPProxy2MainPrefFile() {
    SetKeyPath(kCompany, application.load(), "Proxy Server Preferences");
}

HTTPProxy2TranslationPrefFile::HTTPProxy2TranslationPrefFile() {
    SetKeyPath(kCompany, application.load(), "Translation Engine Preferences");
}

std::uint32_t ReadProxyListenPort() {
    DWORD port = kDefaultProxyListenPort;
    HTTPProxy2MainPrefFile().ReadDWORD("ProxyBasedTranslationPort", port);
    return port;
}

OuterProxySettings ReadOuterProxySettings() {
    HTTPProxy2MainPrefFile prefs;
    OuterProxySettings settings;
    prefs.ReadBool("GoThroughOuterProxy", settings.goThrough);
    if (!settings.goThrough) return settings;
    prefs.ReadString("OuterProxyName", settings.name);
    DWORD port = settings.port;
    prefs.ReadDWORD("OuterProxyPort", port);
    settings.port = port;
    prefs.ReadString("OuterProxyExclude", settings.exclude);
    return settings;
}

}  // namespace pennaro
