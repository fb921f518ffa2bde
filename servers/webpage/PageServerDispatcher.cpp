#include "servers/webpage/PageServerDispatcher.h"

#include "platform/prefs/UiLanguage.h"
#include "servers/webpage/OptionsLauncher.h"
#include "servers/webpage/PageServerCommands.h"
#include "servers/webpage/PageServerScripts.h"
#include "servers/webpage/PrivateImages.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/PageBodySource.h"
#include "servers/webproxy/PageModeHandlers.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/SimpleURLFetcher.h"

namespace pennaro {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

PageServerLanguage ServerLanguage(const HTTPConnectionThread& connection) {
    return connection.Runtime().language == UiLanguage::Japanese ? PageServerLanguage::Japanese
                                                                  : PageServerLanguage::English;
}

void SendPage(HTTPConnectionThread& connection, const std::string& type, const std::string& page) {
    connection.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\nContent-Type: " + type +
                    "\r\n\r\n" + page);
}

void ServePrivateImage(HTTPConnectionThread& connection, const HTTPMessageHead& request) {
    const std::string name = TextBeforeLastDot(request.RealHost());
    const PrivateImage* image = name.empty() ? nullptr : FindPrivateImage(name);
    if (!image) {
        // Only the images this program carries have names; nothing else is looked up.
        connection.Send("HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 17\r\n\r\n"
                        "BAD PRIVATE URL\r\n");
        return;
    }
    SendPage(connection, "image/gif", std::string(reinterpret_cast<const char*>(image->bytes), image->size));
}

void TranslateWithMode(HTTPConnectionThread& connection, int code, const HTTPMessageHead& request,
                       const std::string& body) {
    SimpleURLFetcher fetcher(request, body, true, connection.Runtime().settings.fetcher);
    const HTTPMessageHead response = ReadResponseHead(fetcher);
    PageModeHandlers* handlers = connection.Runtime().handlers;
    if (!handlers || !IsTranslatable(request, response) || !PageBodySource::CanDecode(response)) {
        fetcher.KeepResponse(false);
        RelayResponse(connection, fetcher, response);
        return;
    }
    connection.SetTranslating(true);
    struct Span {
        HTTPConnectionThread& c;
        ~Span() { c.SetTranslating(false); }
    } span{connection};
    switch (code) {
        case kCommandTranslatePage:
            SetLastPageMode(kModeTranslated);
            handlers->TranslatePageReply(connection, fetcher, request, response);
            break;
        case kCommandInterlinear:
            SetLastPageMode(kModeInterlinear);
            handlers->TranslateInterlinearReply(connection, fetcher, request, response);
            break;
        default:
            SetLastPageMode(kModeHeadersAndAnchors);
            handlers->HeadersAndAnchorsReply(connection, fetcher, request, response);
            break;
    }
}

void RelayUntranslated(HTTPConnectionThread& connection, const HTTPMessageHead& request, const std::string& body) {
    SimpleURLFetcher fetcher(request, body, false, connection.Runtime().settings.fetcher);
    const HTTPMessageHead response = ReadResponseHead(fetcher);
    if (response.GetHeader("content-type") == "text/html") SetLastPageMode(kModeUntranslated);
    fetcher.KeepResponse(response.GetURL() == "200" && connection.HtmlResponse());
    const std::string script = BuildPageScript(request);
    if (!script.empty() && IsTranslatable(request, response) && PageBodySource::CanDecode(response) &&
        response.GetHeader("content-type").substr(0, 9) == "text/html") {
        RelayWithInsertedText(connection, fetcher, response, script);
        return;
    }
    RelayResponse(connection, fetcher, response);
}

void Dispatch(HTTPConnectionThread& connection, HTTPMessageHead request, const std::string& body,
              const PageServerContext& context) {
    int optionsCommands = 0;
    const std::string host = WithoutOptionsCommands(request.GetHost(), &optionsCommands);
    if (optionsCommands > 0) {
        request.SetHostText(host);
        if (context.launcher && IsOwnCommandPage(request.GetHeader("referer"), connection.Runtime().listenPort))
            context.launcher->LaunchOnce();
    }
    EngineSelection selection;
    selection.cookie = connection.BrowserCookie();
    if (ParseEngineSelection(request.GetHost(), selection)) {
        connection.SetEngineSelection(selection.pair, selection.cookie);
        request.StripCommandFromHost();
    }
    const int code = LookupCommandCode(request.GetHost());
    switch (code) {
        case kCommandTranslatePage:
        case kCommandInterlinear:
        case kCommandHeadersAndAnchors:
            TranslateWithMode(connection, code, request, body);
            return;
        case kCommandUntranslated:
            RelayUntranslated(connection, request, body);
            return;
        default:
            break;
    }
    const std::string& target = request.GetHost();
    if (StartsWith(target, "prxy|")) {
        ServePrivateImage(connection, request);
    } else if (StartsWith(target, "zrcmd|")) {
        SendPage(connection, "text/html",
                 BuildCommandWindowPage(IsNetscape6(request), request.RealHostPortPath(), request.HostCommand(),
                                        ServerLanguage(connection)));
    } else if (StartsWith(target, "D2ProxyTrans|")) {
        SendPage(connection, "text/html",
                 BuildPageHeader(IsNetscape6(request), request.RealHostPortPath(), request.HostCommand()));
    } else {
        RelayPlain(connection, request, body);
    }
}

}  // namespace

std::string TextBeforeLastDot(const std::string& text) {
    const std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

bool IsOwnCommandPage(const std::string& referer, std::uint16_t port) {
    std::string_view rest = referer;
    if (!StartsWith(rest, "http://")) return false;
    rest.remove_prefix(7);
    // Reached as the browser's proxy: the command word is the host.
    if (StartsWith(rest, "zrcmd|") || StartsWith(rest, "D2ProxyTrans|")) return true;
    // Reached at the server's own address: the command word begins the path.
    for (const std::string base : {"127.0.0.1:", "localhost:", "[::1]:"}) {
        const std::string own = base + std::to_string(port) + "/";
        if (StartsWith(rest, own)) {
            const std::string_view path = rest.substr(own.size());
            return StartsWith(path, "zrcmd|") || StartsWith(path, "D2ProxyTrans|");
        }
    }
    return false;
}

void DispatchPageServerRequest(HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body,
                               const PageServerContext& context) {
    Dispatch(connection, request, body, context);
}

}  // namespace pennaro
