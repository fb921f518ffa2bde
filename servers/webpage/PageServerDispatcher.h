#pragma once
// How the page translation server serves one request (the dispatcher its
// connections run instead of the proxy's):
//   1. every "ShowOptionsDlg|" segment is taken off the command prefix; when
//      there was one and the Referer is this server's own command window or
//      page header, the options program is started (once per request, and
//      not while a copy started before still runs);
//   2. an engine selection sets the connection's pair and cookie and is
//      taken off;
//   3. "TranslatePage|", "TranslatePageInterlinear|", "TranslatePageHAndA|":
//      the page translated by the page modes when it can be, else relayed;
//      "UnTranslated|": relayed, an HTML page with the command-window script
//      at the start of its body (not for Internet Explorer);
//   4. "prxy|<name>.gif": the private image, or "BAD PRIVATE URL";
//      "zrcmd|": the command window; "D2ProxyTrans|": the page header;
//      anything else: the proxy's plain relay.
// The connection's own checks (loopback Host of origin-form requests, no
// request for the server itself) hold as for the proxy.
#include <memory>
#include <string>

#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {

class OptionsLauncher;

struct PageServerContext {
    OptionsLauncher* launcher = nullptr;  // not owned
};

void DispatchPageServerRequest(HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body,
                               const PageServerContext& context);

// Whether the Referer is a page this server made (its command window or
// page header), reached as a proxy or at its own port.
bool IsOwnCommandPage(const std::string& referer, std::uint16_t port);

// The text before the last "."; all of it without one.
std::string TextBeforeLastDot(const std::string& text);

}  // namespace pennaro
