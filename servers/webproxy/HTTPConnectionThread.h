#pragma once
// One browser connection of the proxy: reads one request (the head within
// its caps and a whole-head time-out, then the body of a POST by
// Content-Length, chunked decoding or up to the close), hands it to the
// request dispatcher and ends; every reply closes the connection. Failures
// are answered with an error page of a real status in the user-interface
// language, unless the browser has gone, the proxy is stopping or part of a
// reply already went out.
//
// The body goes on to the origin with a Content-Length of what was read.
// A request that is not a POST has a body only when it declares a
// Content-Length; bytes after its head that it does not declare (a
// pipelined second request) are dropped, so they can never reach an origin
// as a request of their own.
//
// Security: CONNECT is 501 (there is no tunnel); an origin-form request
// ("GET /host/path") is served only when its Host field is absent or names
// this proxy (127.0.0.1, localhost or [::1] with the listening port), else
// 403, so that a page reaching the proxy through DNS rebinding gets nothing.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/Socket.h"
#include "platform/prefs/UiLanguage.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/HTTPHeadLimits.h"
#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/ProxyErrorPages.h"
#include "servers/webproxy/URLFetcherAgents.h"

namespace pennaro {

class PageModeHandlers;

struct ProxyConnectionSettings {
    HeadLimits headLimits{64 * 1024, 8 * 1024, 100, Milliseconds(30'000), Milliseconds(30'000)};
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    Milliseconds bodyIdleTimeout{60'000};  // for each read of a body
    Milliseconds sendTimeout{60'000};      // a send to the browser that makes no progress
    FetcherSettings fetcher;
};

// The request kinds of the dispatcher.
enum RequestKind : int {
    kOrdinaryRequest = 0,
    kTranslatePage = 4001,
    kHeadersAndAnchors = 4004,
    kUntranslated = 4006,
    kInterlinear = 4009,
    kOptions = 5002,
};
using RequestClassifier = std::function<int(const HTTPMessageHead& request)>;
class HTTPConnectionThread;
// Serves one request in place of the proxy's dispatcher (the page
// translation server's); failures leave as exceptions.
using RequestHandler = std::function<void(HTTPConnectionThread& connection, const HTTPMessageHead& request,
                                          std::string body)>;

// What every connection of one running proxy shares; fixed while it runs.
struct ProxyRuntime {
    ProxyConnectionSettings settings;
    UiLanguage language = UiLanguage::English;
    std::uint16_t listenPort = 0;
    PageModeHandlers* handlers = nullptr;  // null: translating modes relay untranslated
    RequestClassifier classifier;          // empty: by InitialPageTranslation
    RequestHandler dispatcher;             // empty: the proxy's HandleRequest
};

class HTTPConnectionThread {
public:
    HTTPConnectionThread(Socket& socket, const ProxyRuntime& runtime) : socket_(socket), runtime_(runtime) {}
    HTTPConnectionThread(const HTTPConnectionThread&) = delete;
    HTTPConnectionThread& operator=(const HTTPConnectionThread&) = delete;

    // Serves the connection; never throws.
    void Run() noexcept;

    // Any thread: a translation in progress is ended through the page
    // modes; otherwise the socket is woken, which ends a blocked receive or
    // send. Does not wait for the connection's thread.
    void RequestStop();
    bool IsStopRequested() const { return stopRequested_.load(); }
    // Any thread: ends a receive or send blocked on the browser socket.
    void WakeSocket() { socket_.Wake(); }

    const ProxyRuntime& Runtime() const { return runtime_; }
    const HTTPMessageHead& Request() const { return request_; }

    // Reply paths: every byte to the browser goes through Send.
    void Send(std::string_view bytes);
    bool ReplyStarted() const { return replyStarted_; }

    // The engine pair and browser window cookie a request named (the page
    // server's engine selection); empty and 0 until one does.
    void SetEngineSelection(std::string pair, std::int32_t cookie) {
        enginePair_ = std::move(pair);
        browserCookie_ = cookie;
    }
    const std::string& EnginePair() const { return enginePair_; }
    std::int32_t BrowserCookie() const { return browserCookie_; }

    // Whether the last response of an ordinary request was exactly text/html.
    bool HtmlResponse() const { return htmlResponse_; }
    void SetHtmlResponse(bool html) { htmlResponse_ = html; }

    // Page modes mark the time their translation runs, so that a stop
    // request goes to them instead of the socket.
    void SetTranslating(bool translating);

    // Reads the request (head and body); RequestRefused, HeadLimitError or
    // SocketError when there is none to serve. Public for the tests.
    void ReadRequest(HTTPMessageHead& head, std::string& body);

private:
    void CheckRefusals(const HTTPMessageHead& head) const;
    void ReadBody(HTTPMessageHead& head, std::string leftover, std::string& body);
    void ReadChunkedBody(std::string leftover, std::string& body);
    void SendErrorReply(int status, ErrorPageKind kind, std::string_view engineText = {});
    void CloseGracefully();

    Socket& socket_;
    const ProxyRuntime& runtime_;
    HTTPMessageHead request_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> translating_{false};
    bool replyStarted_ = false;
    bool htmlResponse_ = false;
    std::string enginePair_;
    std::int32_t browserCookie_ = 0;
};

// The buffered browser writer of a reply: every byte goes through the
// connection's Send.
class ConnectionWriter final : public AbstractBufferedWriteSocketWrapper {
public:
    explicit ConnectionWriter(HTTPConnectionThread& connection) : connection_(connection) {}

protected:
    void WriteRaw(std::string_view bytes) override {
        if (!bytes.empty()) connection_.Send(bytes);
    }

private:
    HTTPConnectionThread& connection_;
};

}  // namespace pennaro
