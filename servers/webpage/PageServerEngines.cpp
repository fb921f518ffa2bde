#include "servers/webpage/PageServerEngines.h"

#include "servers/webpage/BrowserInfoClient.h"
#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/ProxyEngineOwner.h"

namespace pennaro {

PageServerEngines::PageServerEngines()
    : starter_([](bool html, const std::optional<std::string>& pair, const std::optional<std::string>& style) {
          return ProxyEngineOwner().StartEngine(html, pair, style);
      }) {}

ComPtr<IDispatch> PageServerEngines::StartEngineForPage(HTTPConnectionThread& connection, bool html) {
    std::optional<std::string> pair;
    if (!connection.EnginePair().empty()) pair = connection.EnginePair();
    std::optional<std::string> style;
    if (connection.BrowserCookie() != 0) {
        const std::string asked = pair ? *pair : ProxyEngineOwner::GetCurrentLanguagePair();
        const std::string chosen = StyleForBrowserWindow(connection.BrowserCookie(), asked);
        if (!chosen.empty()) style = chosen;
    }
    return starter_(html, pair, style);
}

}  // namespace pennaro
