#pragma once
// What the proxy does with one browser request: fetch the page and pass it
// on unchanged, or hand it to a translating page mode, by the user's
// initial page mode (InitialPageTranslation).
//
// A relayed reply is the origin's status line and every field line as
// received (arrival order, spelling, repeated names such as Set-Cookie),
// less the hop-by-hop Connection, Keep-Alive and Proxy-Connection, plus
// "Connection: close"; then the body up to its Content-Length or the
// origin's close, in blocks of at most kRelayBlock bytes.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/SimpleURLFetcher.h"

namespace pennaro {

inline constexpr std::size_t kRelayBlock = 32 * 1024;

// Page modes as character codes.
inline constexpr std::uint32_t kModeUntranslated = 'E';
inline constexpr std::uint32_t kModeTranslated = 'J';
inline constexpr std::uint32_t kModeInterlinear = 'B';
inline constexpr std::uint32_t kModeHeadersAndAnchors = 'A';
inline constexpr std::uint32_t kModeLast = 0x4C415354;  // 'LAST'

// The page mode last shown, 'E' at start; shared by every connection.
std::uint32_t LastPageMode();
void SetLastPageMode(std::uint32_t mode);

// InitialPageTranslation of the main preference file ('E' when absent).
std::uint32_t ReadInitialPageMode();

// The classifier of this proxy: 'B' 4009, 'J' 4001, 'A' 4004, every other
// mode ('E', 'LAST', ...) 4006. The request is not looked at.
int ClassifyByInitialPageMode(const HTTPMessageHead& request);

// The command word a redirect leads to for the mode ('LAST': the last page
// mode shown); nothing for the untranslated modes.
std::optional<std::string> InitialPageCommand(std::uint32_t initialMode, std::uint32_t lastMode);

// The location of the redirect: "http://" command host [":" port when not
// 80] path.
std::string RedirectLocation(const HTTPMessageHead& request, const std::string& command);

// The host is matched by no pattern of WebTranslatorProxyExclude.
bool IsHostNotExcluded(const std::string& host);

// The response's Content-Type, before any ";", is exactly "text/html" or
// "text/plain" (letter case and blanks count), and the request's real host
// is not excluded.
bool IsTranslatable(const HTTPMessageHead& request, const HTTPMessageHead& response);

// The head bytes of a relayed reply (see above), ending with the empty line.
std::string RelayedHead(const HTTPMessageHead& response);

// The head bytes of a translated reply: as RelayedHead, without
// Content-Length, Transfer-Encoding and Content-Encoding, and with the Content-Type (in its
// place) cut before its first ";" and ";charset=UTF-8" added: the body is
// UTF-8 whatever the page was.
std::string MakeTranslatedResponseHead(const HTTPMessageHead& response);

// Serves the request on the connection; failures leave as exceptions.
void HandleRequest(HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body);

// The response head through the fetcher; BadOriginResponse when the origin
// sent none that can be read.
HTTPMessageHead ReadResponseHead(SimpleURLFetcher& fetcher);

void RelayResponse(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response);

// An ordinary request (no command): fetched and relayed as it came, or, for
// an HTML page, redirected to the command of InitialPageTranslation.
void RelayPlain(HTTPConnectionThread& connection, const HTTPMessageHead& request, const std::string& body);

// An HTML page relayed untranslated with `text` put at the start of its
// body (the start-of-body stage), decoded and written in UTF-8 as the
// translated pages are.
void RelayWithInsertedText(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response,
                           const std::string& text);

}  // namespace pennaro
