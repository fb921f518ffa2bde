#include "servers/webproxy/RequestDispatcher.h"

#include <array>

#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/HostPatternList.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/FetchedPageTokens.h"
#include "servers/webproxy/HTMLInserterChain.h"
#include "servers/webproxy/HeadersAndAnchorsChain.h"
#include "servers/webproxy/PageBodySource.h"
#include "servers/webproxy/PageTagTranslator.h"
#include "servers/webproxy/PageTextReader.h"
#include "servers/webproxy/SocketTerminalConsumer.h"
#include "servers/webproxy/PageModeHandlers.h"
#include "servers/webproxy/ProxyExceptions.h"

namespace pennaro {

namespace {

std::atomic<std::uint32_t> lastPageMode{kModeUntranslated};

// A stripped command word that leads to another one ends after this many.
constexpr int kMaxCommandWords = 8;

bool IsHopByHop(const std::string& name) {
    const std::string lower = LowerCased(name);
    return lower == "connection" || lower == "keep-alive" || lower == "proxy-connection";
}

std::string FieldLine(const std::string& name, const std::string& value) { return name + ": " + value + "\r\n"; }

std::string ContentTypeWithoutParameters(const HTTPMessageHead& response) {
    const std::string type = response.GetHeader("content-type");
    return type.substr(0, type.find(';'));
}

class TranslatingSpan {
public:
    explicit TranslatingSpan(HTTPConnectionThread& connection) : connection_(connection) {
        connection_.SetTranslating(true);
    }
    ~TranslatingSpan() { connection_.SetTranslating(false); }

private:
    HTTPConnectionThread& connection_;
};

void TranslatingReply(HTTPConnectionThread& connection, int kind, SimpleURLFetcher& fetcher,
                      const HTTPMessageHead& request, const HTTPMessageHead& response) {
    PageModeHandlers& handlers = *connection.Runtime().handlers;
    TranslatingSpan span(connection);
    switch (kind) {
        case kTranslatePage:
            SetLastPageMode(kModeTranslated);
            handlers.TranslatePageReply(connection, fetcher, request, response);
            break;
        case kHeadersAndAnchors:
            SetLastPageMode(kModeHeadersAndAnchors);
            handlers.HeadersAndAnchorsReply(connection, fetcher, request, response);
            break;
        default:
            SetLastPageMode(kModeInterlinear);
            handlers.TranslateInterlinearReply(connection, fetcher, request, response);
            break;
    }
}

void RelayUntranslated(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response) {
    if (response.GetHeader("content-type") == "text/html") SetLastPageMode(kModeUntranslated);
    fetcher.KeepResponse(response.GetURL() == "200" && connection.HtmlResponse());
    RelayResponse(connection, fetcher, response);
}

void RedirectToCommand(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& request,
                       const HTTPMessageHead& response, const std::string& command) {
    // The request that follows the redirect reads this response again.
    fetcher.KeepResponse(response.GetURL() == "200");
    connection.Send("HTTP/1.0 302 Moved Temporarily\r\n" + FieldLine("Location", RedirectLocation(request, command)) +
                    "Connection: close\r\n\r\n\r\n");
}

void HandleOrdinaryRequest(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                           const HTTPMessageHead& request) {
    const HTTPMessageHead response = ReadResponseHead(fetcher);
    connection.SetHtmlResponse(response.GetHeader("content-type") == "text/html");
    if (connection.HtmlResponse()) {
        if (const auto command = InitialPageCommand(ReadInitialPageMode(), LastPageMode())) {
            RedirectToCommand(connection, fetcher, request, response, *command);
            return;
        }
    }
    RelayUntranslated(connection, fetcher, response);
}

void Dispatch(HTTPConnectionThread& connection, const HTTPMessageHead& request, const std::string& body,
              int commandWords) {
    const ProxyRuntime& runtime = connection.Runtime();
    const int kind = runtime.classifier ? runtime.classifier(request) : ClassifyByInitialPageMode(request);
    const FetcherSettings& fetching = runtime.settings.fetcher;
    switch (kind) {
        case kUntranslated: {
            SimpleURLFetcher fetcher(request, body, false, fetching);
            RelayUntranslated(connection, fetcher, ReadResponseHead(fetcher));
            return;
        }
        case kTranslatePage:
        case kHeadersAndAnchors:
        case kInterlinear: {
            SimpleURLFetcher fetcher(request, body, true, fetching);
            const HTTPMessageHead response = ReadResponseHead(fetcher);
            // A body in a coding the page reader cannot undo (br, ...) goes
            // to the browser as it came, as an untranslatable type does.
            if (runtime.handlers && IsTranslatable(request, response) && PageBodySource::CanDecode(response)) {
                TranslatingReply(connection, kind, fetcher, request, response);
            } else {
                fetcher.KeepResponse(false);
                RelayResponse(connection, fetcher, response);
            }
            return;
        }
        case kOptions: {
            if (commandWords >= kMaxCommandWords) throw RequestRefused(400, "too many command words");
            HTTPMessageHead stripped = request;
            stripped.StripCommandFromHost();
            Dispatch(connection, stripped, body, commandWords + 1);
            return;
        }
        default: {
            const std::string& host = request.GetHost();
            // The built-in replies of the page translation server are not
            // served by this proxy.
            if (host.rfind("prxy|", 0) == 0 || host.rfind("D2ProxyTrans|", 0) == 0) {
                throw RequestRefused(404, "no built-in reply here");
            }
            SimpleURLFetcher fetcher(request, body, false, fetching);
            HandleOrdinaryRequest(connection, fetcher, request);
            return;
        }
    }
}

}  // namespace

std::uint32_t LastPageMode() { return lastPageMode.load(); }
void SetLastPageMode(std::uint32_t mode) { lastPageMode.store(mode); }

std::uint32_t ReadInitialPageMode() {
    DWORD mode = kModeUntranslated;
    HTTPProxy2MainPrefFile().ReadDWORD("InitialPageTranslation", mode);
    return mode;
}

int ClassifyByInitialPageMode(const HTTPMessageHead&) {
    switch (ReadInitialPageMode()) {
        case kModeInterlinear: return kInterlinear;
        case kModeTranslated: return kTranslatePage;
        case kModeHeadersAndAnchors: return kHeadersAndAnchors;
        default: return kUntranslated;
    }
}

std::optional<std::string> InitialPageCommand(std::uint32_t initialMode, std::uint32_t lastMode) {
    const bool last = initialMode == kModeLast;
    if (initialMode == kModeTranslated || (last && lastMode == kModeTranslated)) return "TranslatePage|";
    if (initialMode == kModeInterlinear || (last && lastMode == kModeInterlinear)) return "TranslatePageInterlinear|";
    if (initialMode == kModeHeadersAndAnchors || (last && lastMode == kModeHeadersAndAnchors)) {
        return "TranslatePageHAndA|";
    }
    return std::nullopt;
}

std::string RedirectLocation(const HTTPMessageHead& request, const std::string& command) {
    std::string location = "http://" + command + request.GetHost();
    if (request.GetPort() != 80) location += ":" + std::to_string(request.GetPort());
    return location + request.GetPath();
}

bool IsHostNotExcluded(const std::string& host) {
    std::string patterns;
    HTTPProxy2MainPrefFile().ReadString("WebTranslatorProxyExclude", patterns);
    return !HostMatchesPatternList(host, patterns);
}

bool IsTranslatable(const HTTPMessageHead& request, const HTTPMessageHead& response) {
    const std::string type = ContentTypeWithoutParameters(response);
    if (type != "text/html" && type != "text/plain") return false;
    return IsHostNotExcluded(request.RealHost());
}

std::string RelayedHead(const HTTPMessageHead& response) {
    std::string head = response.FirstLine() + "\r\n";
    for (const HeaderField& field : response.Fields()) {
        if (!IsHopByHop(field.name)) head += FieldLine(field.name, field.value);
    }
    return head + "Connection: close\r\n\r\n";
}

std::string MakeTranslatedResponseHead(const HTTPMessageHead& response) {
    std::string head = response.FirstLine() + "\r\n";
    for (const HeaderField& field : response.Fields()) {
        const std::string lower = LowerCased(field.name);
        // The body goes out decoded, inflated and in UTF-8.
        if (IsHopByHop(field.name) || lower == "content-length" || lower == "transfer-encoding" ||
            lower == "content-encoding")
            continue;
        if (lower == "content-type") {
            head += FieldLine(field.name, field.value.substr(0, field.value.find(';')) + ";charset=UTF-8");
        } else {
            head += FieldLine(field.name, field.value);
        }
    }
    return head + "Connection: close\r\n\r\n";
}

HTTPMessageHead ReadResponseHead(SimpleURLFetcher& fetcher) {
    HTTPMessageHead response;
    try {
        response.ReadFromFetcher(fetcher);
    } catch (const HeadLimitError& error) {
        throw BadOriginResponse(std::string("the origin's response head: ") + error.what());
    }
    if (response.FirstLine().empty()) throw BadOriginResponse("the origin sent no response");
    return response;
}

void RelayResponse(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response) {
    connection.Send(RelayedHead(response));
    const std::string lengthField = response.GetHeader("content-length");
    const bool limited = !lengthField.empty();
    const std::uint64_t limit = limited ? LeadingDecimal(lengthField) : 0;
    std::uint64_t total = 0;
    std::array<char, kRelayBlock> block;
    while (!limited || total < limit) {
        std::size_t want = block.size();
        if (limited) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, limit - total));
        const std::size_t got = fetcher.Read(block.data(), want);
        if (got == 0) break;
        connection.Send(std::string_view(block.data(), got));
        total += got;
    }
}

void RelayPlain(HTTPConnectionThread& connection, const HTTPMessageHead& request, const std::string& body) {
    SimpleURLFetcher fetcher(request, body, false, connection.Runtime().settings.fetcher);
    HandleOrdinaryRequest(connection, fetcher, request);
}

void RelayWithInsertedText(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response,
                           const std::string& text) {
    connection.Send(MakeTranslatedResponseHead(response));
    FetchedPageTokens page(fetcher, response);
    HTMLInserterChain chain(&page.producer, &page.tags, &page.allocator, &page.texts);
    chain.StartOfBody().SetBodyInsert(std::u16string(text.begin(), text.end()));
    PageTagTranslator metas(&chain, &page.tags, &page.allocator, &page.texts);
    ConnectionWriter writer(connection);
    writer.SetFlushThreshold(4096);
    SocketTerminalConsumer consumer(writer, &metas, &page.texts);
    while (consumer.Consume()) {
    }
    writer.Flush();
}

void HandleRequest(HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body) {
    Dispatch(connection, request, body, 0);
}

}  // namespace pennaro
