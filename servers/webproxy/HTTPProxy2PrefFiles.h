#pragma once
// The two preference files of the web proxy, in the user's registry under
// Software\Quillon Corp.\PennaroV6\HTTP Proxy: the proxy's own settings
// ("Proxy Server Preferences", shared with the proxy settings program) and
// the engine choice of the page translation ("Translation Engine
// Preferences"). A file object is made where it is needed and dropped right
// after; every value is read afresh, so a change made by the settings
// program applies at the next use. A value of another registry type counts
// as absent and answers its default.
#include <cstdint>
#include <string>

#include "platform/prefs/PrefFile.h"

namespace pennaro {

// The application key the files use: the proxy's own ("HTTP Proxy") unless
// the process serves the page translation server, whose machinery is the
// proxy's over keys of its own ("Web Translator"). Set once, at the start.
inline constexpr const char* kWebProxyPreferenceApplication = "HTTP Proxy";
inline constexpr const char* kWebPagePreferenceApplication = "Web Translator";
void SetProxyPreferenceApplication(const char* application);
const char* ProxyPreferenceApplication();

class HTTPProxy2MainPrefFile : public PrefFile {
public:
    HTTPProxy2MainPrefFile();
};

class HTTPProxy2TranslationPrefFile : public PrefFile {
public:
    HTTPProxy2TranslationPrefFile();
};

inline constexpr std::uint32_t kDefaultProxyListenPort = 8080;
inline constexpr std::uint32_t kDefaultOuterProxyPort = 80;

// ProxyBasedTranslationPort: the port the proxy listens on.
std::uint32_t ReadProxyListenPort();

// How pages are fetched: directly, or through an outer proxy.
struct OuterProxySettings {
    bool goThrough = false;                       // GoThroughOuterProxy
    std::string name;                             // OuterProxyName
    std::uint32_t port = kDefaultOuterProxyPort;  // OuterProxyPort
    std::string exclude;                          // OuterProxyExclude: host patterns reached directly
};
OuterProxySettings ReadOuterProxySettings();

}  // namespace pennaro
