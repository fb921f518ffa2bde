#include "servers/webproxy/HTTPProxy2PrefFiles.h"

namespace pennaro {

namespace {
constexpr const char* kCompany = "Quillon Corp.";
constexpr const char* kApplication = "HTTP Proxy";
}  // namespace

HTTPProxy2MainPrefFile::HTTPProxy2MainPrefFile() { SetKeyPath(kCompany, kApplication, "Proxy Server Preferences"); }

HTTPProxy2TranslationPrefFile::HTTPProxy2TranslationPrefFile() {
    SetKeyPath(kCompany, kApplication, "Translation Engine Preferences");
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
