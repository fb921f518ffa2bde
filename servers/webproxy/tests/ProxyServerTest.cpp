// The proxy on loopback with real origins and raw clients: relays byte for
// byte, the page modes through a stand-in translator, request bodies, error
// pages, the redirect, the settings it reads and its security rules.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "servers/webproxy/ProxyErrorPages.h"
#include "servers/webproxy/tests/ProxyTestKit.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro {
namespace {

using testing::ClearProxyPreferences;
using testing::Exchange;
using testing::Get;
using testing::kProxyBound;
using testing::kTranslatedMarker;
using testing::OriginResponse;
using testing::OriginServer;
using testing::SetInitialPageMode;
using testing::SplitReply;
using testing::TestPageTranslator;
using testing::TestProxy;

// The preferences, the OS language source and the last page mode live outside the fixture and are
// shared by the tests of the process. SetUp puts them into a known state: no preferences, an
// English system and 'E' as the last mode. Tests may change them freely, before or after starting
// a proxy, without restoring them.
class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearProxyPreferences();
        // The call returns the source it replaces. Keeping it here lets TearDown put it back even
        // when a test has installed a further source of its own.
        previousOs_ = SetOsLanguageSource([] { return std::string("en_US.UTF-8"); });
        SetLastPageMode(kModeUntranslated);
    }
    void TearDown() override {
        SetOsLanguageSource(std::move(previousOs_));
        ClearProxyPreferences();
    }

private:
    OsLanguageSource previousOs_;
};

// The origin's bytes as the relay must pass them: the hop-by-hop lines out,
// "Connection: close" before the empty line.
std::string AsRelayed(const std::string& originBytes) {
    // Requires a complete head in originBytes; the empty line found here splits head from body.
    const std::size_t end = originBytes.find("\r\n\r\n");
    // end + 2 keeps the CR LF of the last header line, so each line in head ends in CR LF and the
    // find in the loop succeeds every time.
    std::string head = originBytes.substr(0, end + 2);
    std::string out;
    std::size_t at = 0;
    while (at < head.size()) {
        const std::size_t next = head.find("\r\n", at) + 2;
        const std::string line = head.substr(at, next - at);
        // The status line has no colon, so find gives npos and the whole line becomes the name. It
        // matches none of the three names and is kept.
        std::string name = line.substr(0, line.find(':'));
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // The lower-case copy serves the comparison only; the line itself goes out in the origin's
        // spelling.
        if (name != "connection" && name != "keep-alive" && name != "proxy-connection") out += line;
        at = next;
    }
    return out + "Connection: close\r\n\r\n" + originBytes.substr(end + 4);
}

// Sets no page mode: with the preferences cleared the initial mode is 'E', which relays. Each row
// compares the complete reply with the bytes the origin sends, so a changed order, spelling, blank
// or framing fails.
TEST_F(ProxyTest, ModeERelaysEveryResponseAsTheOriginSentIt) {
    OriginResponse page;
    page.status = "200 OK";
    // Mixes the three hop-by-hop names, in different spellings, with lines that must survive: two
    // cookies, lower-case names and a value with double blanks.
    page.headers = {{"Content-Type", "text/html"},  {"set-cookie", "a=1; Path=/"}, {"X-Order", "one"},
                    {"Keep-Alive", "timeout=5"},    {"Set-Cookie", "b=2"},         {"connection", "keep-alive"},
                    {"Proxy-Connection", "close"},  {"x-lower", "Value  With  Blanks"}};
    page.body = "<html><body>page</body></html>";
    OriginResponse gzipped;
    gzipped.headers = {{"Content-Type", "text/html"}};
    gzipped.body = std::string(3000, 'z') + "tail";
    gzipped.gzip = true;
    OriginResponse chunked;
    chunked.headers = {{"Content-Type", "text/plain"}};
    chunked.body = std::string(10000, 'c');
    chunked.framing = OriginResponse::Framing::Chunked;
    OriginResponse closeDelimited;
    closeDelimited.headers = {{"Content-Type", "image/gif"}};
    // The length 9 is needed because the data holds a zero byte; without it the string would end
    // after "GIF89a".
    closeDelimited.body = std::string("GIF89a\0\x01\x02", 9);
    closeDelimited.framing = OriginResponse::Framing::CloseDelimited;
    OriginResponse empty;
    empty.status = "204 No Content";
    empty.headers = {{"Content-Length", "0"}};
    empty.framing = OriginResponse::Framing::CloseDelimited;
    OriginResponse large;
    large.headers = {{"Content-Type", "application/octet-stream"}};
    // 7 has no common factor with 256, so the values run through all 256 bytes before they repeat,
    // zero, CR and LF included.
    for (int i = 0; i < 100000; ++i) large.body += static_cast<char>(i * 7);

    OriginServer origin({{"/page", page},
                         {"/gzip", gzipped},
                         {"/chunked", chunked},
                         {"/gif", closeDelimited},
                         {"/empty", empty},
                         {"/large", large}});
    // Handed to the proxy although nothing here may use it; its reply count is checked at the end.
    TestPageTranslator translator;
    TestProxy proxy(&translator);
    ASSERT_TRUE(proxy.started);

    const struct {
        const char* path;
        const OriginResponse* fixture;
        const char* version;
        const char* fields;
    } rows[] = {
        {"/page", &page, "HTTP/1.0", ""},
        {"/page", &page, "HTTP/1.1", "Host: 127.0.0.1\r\nConnection: keep-alive\r\n"},
        {"/gzip", &gzipped, "HTTP/1.1", "Accept-Encoding: gzip\r\n"},
        {"/chunked", &chunked, "HTTP/1.1", ""},
        {"/gif", &closeDelimited, "HTTP/1.0", ""},
        {"/empty", &empty, "HTTP/1.0", ""},
        {"/large", &large, "HTTP/1.0", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " + row.version);
        bool closed = false;
        const std::string reply =
            Exchange(proxy.Port(), "GET http://127.0.0.1:" + std::to_string(origin.Port()) + row.path + " " +
                                       row.version + "\r\n" + row.fields + "\r\n",
                     &closed);
        // The proxy must close even where the client asked for keep-alive, as the second row does.
        EXPECT_TRUE(closed);
        EXPECT_EQ(reply, AsRelayed(testing::OriginResponseBytes(*row.fixture)));
        // A second status line would mean that an error page or another reply was appended to the
        // first.
        EXPECT_EQ(testing::CountOf(reply, "HTTP/1."), 1);
    }
    // Both cookies, in order and spelling.
    const auto relayed = SplitReply(Get(proxy.Port(), origin.Port(), "/page"));
    std::vector<std::string> cookies;
    for (const auto& line : relayed.fieldLines) {
        // Compares with the two spellings the origin used, so a cookie line whose name was
        // respelled is not collected and the list below comes out short.
        if (line.rfind("set-cookie:", 0) == 0 || line.rfind("Set-Cookie:", 0) == 0) cookies.push_back(line);
    }
    EXPECT_EQ(cookies, (std::vector<std::string>{"set-cookie: a=1; Path=/", "Set-Cookie: b=2"}));
    EXPECT_EQ(relayed.fieldLines.back(), "Connection: close");
    EXPECT_EQ(translator.replies.load(), 0);
}

// Each row sends one request and looks at what the origin received. However the client framed its
// body, the origin must get the plain bytes with a single Content-Length that matches them.
TEST_F(ProxyTest, RequestBodiesReachTheOriginWithTheirLength) {
    OriginServer origin({{"/form", OriginResponse{}}});
    TestProxy proxy;
    ASSERT_TRUE(proxy.started);
    const std::string target = "http://127.0.0.1:" + std::to_string(origin.Port()) + "/form";

    struct Row {
        const char* what;
        // Sent one after the other, so that a body can begin in the head's piece and go on in
        // later ones.
        std::vector<std::string> pieces;
        // True where the end of the client's data is the only mark of the end of the body.
        bool closeSendingSide;
        std::string expectedBody;
    };
    // In the first row "hel", "lo wo" and "rld" make up the 11 bytes announced. The chunked row
    // has chunks of 5 and 6 bytes, also 11 in all; its extension ";x=y" and its trailer must not
    // show up in the body. A length that is no number counts as an empty body, and bytes beyond
    // the announced length are dropped, so "abcd" with length 2 arrives as "ab".
    const Row rows[] = {
        {"POST in pieces", {"POST " + target + " HTTP/1.0\r\nContent-Length: 11\r\n\r\nhel", "lo wo", "rld"}, false,
         "hello world"},
        {"lower-case post", {"post " + target + " HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc"}, false, "abc"},
        {"POST without a length reads to the close", {"POST " + target + " HTTP/1.0\r\n\r\nup to", " the end"}, true,
         "up to the end"},
        {"Content-Length 0", {"POST " + target + " HTTP/1.0\r\nContent-Length: 0\r\n\r\n"}, false, ""},
        {"non-numeric Content-Length", {"POST " + target + " HTTP/1.0\r\nContent-Length: abc\r\n\r\n"}, false, ""},
        {"a longer body is cut at its length", {"POST " + target + " HTTP/1.0\r\nContent-Length: 2\r\n\r\nabcd"},
         false, "ab"},
        {"chunked POST", {"POST " + target + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                          "6;x=y\r\n world\r\n0\r\nTrailer: t\r\n\r\n"},
         false, "hello world"},
        {"GET with body bytes in its head packet", {"GET " + target + " HTTP/1.0\r\nContent-Length: 4\r\n\r\nbody"},
         false, "body"},
    };
    // Runs on over all rows, as the origin keeps the requests of earlier rows: row n waits for n
    // requests in total.
    std::size_t seen = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::RawClient client(proxy.Port());
        for (const std::string& piece : row.pieces) client.Send(piece);
        // Closes the sending direction only, so the proxy sees the end of the body and the reply
        // can still be read.
        if (row.closeSendingSide) ::shutdown(client.Connection().Descriptor(), SHUT_WR);
        const auto reply = SplitReply(client.ReadUntilClose(kProxyBound));
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
        // Has to come before back(), which needs a recorded request; the assertion ends the test
        // if none arrives in time.
        ASSERT_TRUE(origin.WaitForRequests(++seen, kProxyBound));
        const auto recorded = origin.Requests().back();
        EXPECT_EQ(recorded.body, row.expectedBody);
        // For the chunked row this is "Content-Length: 11", a line the client did not send.
        EXPECT_NE(recorded.bytes.find("Content-Length: " + std::to_string(row.expectedBody.size()) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(recorded.bytes.find("Transfer-Encoding"), std::string::npos);
        // The length must replace the client's line, not join it. In the non-numeric row both
        // "abc" and 0 would otherwise reach the origin.
        EXPECT_EQ(testing::CountOf(recorded.bytes, "Content-Length"), 1);
    }
}

TEST_F(ProxyTest, AnUnreachableOriginGetsTheConnectionPageInTheUiLanguage) {
    TestProxy english;
    ASSERT_TRUE(english.started);
    const std::uint16_t nobody = testing::UnusedPort();
    const auto page = SplitReply(Get(english.Port(), nobody, "/x"));
    EXPECT_EQ(page.statusLine, "HTTP/1.0 502 Bad Gateway");
    // Built by the same function the proxy uses, so this compares which page was chosen; the title
    // check below ties it to a literal text.
    const std::string html = ErrorPageHtml(ErrorPageKind::ConnectionTimedOut, UiLanguage::English);
    EXPECT_EQ(page.fieldLines, (std::vector<std::string>{"Content-Type: text/html; charset=UTF-8",
                                                         "Content-Length: " + std::to_string(html.size()),
                                                         "Connection: close"}));
    EXPECT_EQ(page.body, html);
    EXPECT_NE(html.find("<title>Connection Timed Out</title>"), std::string::npos);

    // The language is read at the start of the proxy.
    SetOsLanguageSource([] { return std::string("ja_JP.UTF-8"); });
    // Must be constructed after the new language source is set. The English proxy keeps running
    // beside it and is used again further down.
    TestProxy japanese;
    const auto japanesePage = SplitReply(Get(japanese.Port(), nobody, "/x"));
    EXPECT_EQ(japanesePage.statusLine, "HTTP/1.0 502 Bad Gateway");
    EXPECT_EQ(japanesePage.body, ErrorPageHtml(ErrorPageKind::ConnectionTimedOut, UiLanguage::Japanese));
    EXPECT_NE(japanesePage.body.find("<title>接続タイムアウト</title>"), std::string::npos);

    // A name that resolves nowhere is the same page.
    const auto unknown = SplitReply(Exchange(english.Port(), "GET http://no.such.host/ HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(unknown.statusLine, "HTTP/1.0 502 Bad Gateway");
}

// Covers two failures of the translator in turn: an engine that reports an error text, which the
// page shows escaped, and an engine that cannot start, which has a page of its own without any
// such text.
TEST_F(ProxyTest, EngineFailuresGetTheEnginePageWithTheTextEscaped) {
    OriginResponse page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<p>x</p>";
    OriginServer origin({{"/p", page}});
    // In the default mode 'E' the page would be relayed and the translator would not be asked.
    SetInitialPageMode(kModeTranslated);
    TestPageTranslator translator;
    TestProxy proxy(&translator);

    const struct {
        std::string text;
        std::string inner;
    } rows[] = {
        {"abc", "<table border=\"0\" width=\"80%\"><tr><td>abc</td></tr></table>"},
        {"<script>alert('x')</script> & \"q\"",
         "<tr><td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</td></tr>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Set between requests while the proxy runs; the next reply takes the new text.
        translator.engineFailure = row.text;
        const auto reply = SplitReply(Get(proxy.Port(), origin.Port(), "/p"));
        EXPECT_EQ(reply.statusLine, "HTTP/1.0 500 Internal Server Error");
        EXPECT_NE(reply.body.find(row.inner), std::string::npos) << reply.body;
        // The raw tag must be absent from the whole body, not just from the cell checked above.
        EXPECT_EQ(reply.body.find("<script>"), std::string::npos);
        EXPECT_NE(reply.body.find("The translation engine produced an error:"), std::string::npos);
    }
    // Cleared first, so that the failed start is the one failure in force for the next request.
    translator.engineFailure.reset();
    translator.cannotStart = true;
    const auto noEngine = SplitReply(Get(proxy.Port(), origin.Port(), "/p"));
    EXPECT_EQ(noEngine.statusLine, "HTTP/1.0 500 Internal Server Error");
    EXPECT_EQ(noEngine.body, ErrorPageHtml(ErrorPageKind::EngineStartFailure, UiLanguage::English));
}

TEST_F(ProxyTest, TheTranslatingModesTakeHtmlAndTextOnlyAndNotExcludedHosts) {
    // Places Content-Type between two other headers, so that the checks also show it is replaced
    // where it stood.
    auto withType = [](const char* type) {
        OriginResponse response;
        response.headers = {{"Server", "origin"}, {"Content-Type", type}, {"X-After", "kept"}};
        response.body = "<p>body</p>";
        return response;
    };
    // The types differ in the details that decide. "text/html; charset=Shift_JIS" and
    // "text/html;charset=EUC-JP" count as HTML in spite of their parameters, while "TEXT/HTML" and
    // "text/html " with a blank at its end do not and are relayed.
    const OriginResponse shiftJis = withType("text/html; charset=Shift_JIS");
    const OriginResponse plainHtml = withType("text/html");
    const OriginResponse text = withType("text/plain");
    const OriginResponse gif = withType("image/gif");
    const OriginResponse upper = withType("TEXT/HTML");
    const OriginResponse blank = withType("text/html ");
    OriginResponse chunkedHtml = withType("text/html;charset=EUC-JP");
    chunkedHtml.framing = OriginResponse::Framing::Chunked;
    OriginServer origin({{"/sjis", shiftJis},
                         {"/html", plainHtml},
                         {"/text", text},
                         {"/gif", gif},
                         {"/upper", upper},
                         {"/blank", blank},
                         {"/chunked", chunkedHtml}});
    TestPageTranslator translator;
    TestProxy proxy(&translator);

    const struct {
        std::uint32_t mode;
        const char* path;
        const OriginResponse* fixture;
        const char* translatedType;  // null: relayed unchanged
    } rows[] = {
        {kModeTranslated, "/sjis", &shiftJis, "text/html;charset=UTF-8"},
        // Always a charset on translated replies: the body is UTF-8.
        {kModeTranslated, "/html", &plainHtml, "text/html;charset=UTF-8"},
        {kModeTranslated, "/text", &text, "text/plain;charset=UTF-8"},
        {kModeTranslated, "/chunked", &chunkedHtml, "text/html;charset=UTF-8"},
        {kModeInterlinear, "/html", &plainHtml, "text/html;charset=UTF-8"},
        {kModeHeadersAndAnchors, "/html", &plainHtml, "text/html;charset=UTF-8"},
        {kModeTranslated, "/gif", &gif, nullptr},
        {kModeTranslated, "/upper", &upper, nullptr},
        {kModeTranslated, "/blank", &blank, nullptr},
        {kModeUntranslated, "/html", &plainHtml, nullptr},
        {kModeLast, "/html", &plainHtml, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " mode " + std::to_string(row.mode));
        // Written while the proxy is running: the mode is taken up by the next request without a
        // restart, unlike the port.
        SetInitialPageMode(row.mode);
        const std::string bytes = Get(proxy.Port(), origin.Port(), row.path);
        // This branch ends the round early, so the check of the last page mode below concerns
        // translated replies.
        if (!row.translatedType) {
            EXPECT_EQ(bytes, AsRelayed(testing::OriginResponseBytes(*row.fixture)));
            continue;
        }
        const auto reply = SplitReply(bytes);
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
        // The exact list also shows that neither Content-Length nor Transfer-Encoding is sent: the
        // length of a translation differs from the original's, and the close marks the end of the
        // body.
        EXPECT_EQ(reply.fieldLines, (std::vector<std::string>{"Server: origin",
                                                              std::string("Content-Type: ") + row.translatedType,
                                                              "X-After: kept", "Connection: close"}));
        const char modeLetter = static_cast<char>(row.mode);
        // The stand-in translator passes the origin's body bytes on as they came
        // (chunked framing included).
        const std::string originBytes = testing::OriginResponseBytes(*row.fixture);
        EXPECT_EQ(reply.body, std::string(kTranslatedMarker) + "mode " + modeLetter + "\n" +
                                  originBytes.substr(originBytes.find("\r\n\r\n") + 4));
        EXPECT_EQ(LastPageMode(), row.mode);
    }

    // An excluded host is relayed unchanged.
    SetInitialPageMode(kModeTranslated);
    // Patterns are separated by semicolons, with blanks allowed after them, and may end in "*":
    // "127.0.*" covers the origin's host 127.0.0.1. The first pattern does not match and must not
    // stop the second from doing so.
    HTTPProxy2MainPrefFile().WriteString("WebTranslatorProxyExclude", "www.example.com; 127.0.*");
    EXPECT_EQ(Get(proxy.Port(), origin.Port(), "/html"), AsRelayed(testing::OriginResponseBytes(plainHtml)));
    // Reached by another name of the same address, it is translated.
    proxy.resolver.Add("pages.test", {"127.0.0.1"});
    // The exclusion looks at the host name in the request and not at the address it resolves to:
    // "pages.test" matches no pattern, although it leads to the same 127.0.0.1.
    const std::string byName =
        Exchange(proxy.Port(), "GET http://pages.test:" + std::to_string(origin.Port()) + "/html HTTP/1.0\r\n\r\n");
    EXPECT_NE(byName.find(kTranslatedMarker), std::string::npos);
}

TEST_F(ProxyTest, LastPageModeFollowsTheRepliesAndPicksTheRedirectCommand) {
    // The initial mode decides alone unless it is kModeLast, which hands the choice to the last
    // mode. So initial 'E' gives no command even after a translated page, and neither does the
    // unknown 'X'.
    const struct {
        std::uint32_t initial;
        std::uint32_t last;
        std::optional<std::string> command;
    } rows[] = {
        {kModeTranslated, kModeUntranslated, "TranslatePage|"},
        {kModeInterlinear, kModeTranslated, "TranslatePageInterlinear|"},
        {kModeHeadersAndAnchors, kModeTranslated, "TranslatePageHAndA|"},
        {kModeLast, kModeTranslated, "TranslatePage|"},
        {kModeLast, kModeInterlinear, "TranslatePageInterlinear|"},
        {kModeLast, kModeHeadersAndAnchors, "TranslatePageHAndA|"},
        {kModeLast, kModeUntranslated, std::nullopt},
        {kModeUntranslated, kModeTranslated, std::nullopt},
        {'X', kModeTranslated, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(InitialPageCommand(row.initial, row.last), row.command) << row.initial << " " << row.last;
    }

    // 'LAST' classifies like 'E'; an untranslated HTML relay makes the last mode 'E'.
    SetInitialPageMode(kModeLast);
    // An empty head is enough here, as the setting alone leads to this result.
    EXPECT_EQ(ClassifyByInitialPageMode(HTTPMessageHead()), kUntranslated);
    OriginResponse html;
    html.headers = {{"Content-Type", "text/html"}};
    OriginResponse gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    OriginServer origin({{"/html", html}, {"/gif", gif}});
    TestProxy proxy;
    // Starts from a translated mode so that a change can be seen. The image is fetched first and
    // must leave the mode alone; after the HTML page it would be 'E' either way and prove nothing.
    SetLastPageMode(kModeTranslated);
    Get(proxy.Port(), origin.Port(), "/gif");
    EXPECT_EQ(LastPageMode(), kModeTranslated);
    Get(proxy.Port(), origin.Port(), "/html");
    EXPECT_EQ(LastPageMode(), kModeUntranslated);
}

// Checks the building of the address on its own first, then the complete reply of a running proxy.
TEST_F(ProxyTest, OrdinaryHtmlRequestsAreRedirectedToTheCommandOfTheInitialMode) {
    HTTPMessageHead at80, at8000;
    testing::MemoryByteSource first("GET http://h/index.html HTTP/1.0\r\n\r\n");
    at80.ReadFromFetcher(first);
    testing::MemoryByteSource second("GET http://h:8000/index.html?q=1 HTTP/1.0\r\n\r\n");
    at8000.ReadFromFetcher(second);
    // The command goes directly before the host, and the path and query stay as they were. Port 80
    // is left out, while 8000 is written after the host.
    EXPECT_EQ(RedirectLocation(at80, "TranslatePage|"), "http://TranslatePage|h/index.html");
    EXPECT_EQ(RedirectLocation(at8000, "TranslatePage|"), "http://TranslatePage|h:8000/index.html?q=1");

    OriginResponse html;
    html.headers = {{"Content-Type", "text/html"}};
    html.body = "<p>kept</p>";
    OriginResponse gif;
    gif.headers = {{"Content-Type", "image/gif"}};
    OriginServer origin({{"/index.html", html}, {"/gif", gif}});
    // The classifier calls every request an ordinary one, so that the initial page mode decides
    // about the redirect. No translator is needed, as none of these requests gets as far as a
    // translation.
    TestProxy proxy(nullptr, {}, [](const HTTPMessageHead&) { return static_cast<int>(kOrdinaryRequest); });
    SetInitialPageMode(kModeTranslated);
    const auto redirect = SplitReply(Get(proxy.Port(), origin.Port(), "/index.html"));
    EXPECT_EQ(redirect.statusLine, "HTTP/1.0 302 Moved Temporarily");
    // The complete list of header lines. The origin's port appears in the address because it is
    // not 80.
    EXPECT_EQ(redirect.fieldLines,
              (std::vector<std::string>{"Location: http://TranslatePage|127.0.0.1:" + std::to_string(origin.Port()) +
                                            "/index.html",
                                        "Connection: close"}));
    // Not HTML: relayed.
    EXPECT_EQ(Get(proxy.Port(), origin.Port(), "/gif"), AsRelayed(testing::OriginResponseBytes(gif)));
    // Mode E: relayed.
    SetInitialPageMode(kModeUntranslated);
    EXPECT_EQ(Get(proxy.Port(), origin.Port(), "/index.html"), AsRelayed(testing::OriginResponseBytes(html)));
}

TEST_F(ProxyTest, TheSettingsAreReadAtEachStart) {
    // With an empty preference file the defaults apply: port 8080, mode 'E' and no outer proxy.
    ProxyStartSettings none = ReadProxyStartSettings();
    EXPECT_EQ(none.port, 8080u);
    EXPECT_EQ(none.initialPageMode, static_cast<std::uint32_t>('E'));
    EXPECT_FALSE(none.throughOuterProxy);
    EXPECT_EQ(ClassifyByInitialPageMode(HTTPMessageHead()), kUntranslated);

    HTTPProxy2MainPrefFile prefs;
    prefs.WriteString("ProxyBasedTranslationPort", "9090");
    // The port is read as a number, so the same name stored as a string does not count and the
    // default stays.
    EXPECT_EQ(ReadProxyStartSettings().port, 8080u);
    prefs.WriteDWORD("InitialPageTranslation", 74);
    EXPECT_EQ(ReadProxyStartSettings().initialPageMode, static_cast<std::uint32_t>('J'));
    EXPECT_EQ(ClassifyByInitialPageMode(HTTPMessageHead()), kTranslatePage);
    prefs.WriteDWORD("InitialPageTranslation", 'B');
    EXPECT_EQ(ClassifyByInitialPageMode(HTTPMessageHead()), kInterlinear);
    prefs.WriteDWORD("InitialPageTranslation", 'A');
    EXPECT_EQ(ClassifyByInitialPageMode(HTTPMessageHead()), kHeadersAndAnchors);

    // The port comes from the preference file at Start and nowhere else.
    prefs.WriteDWORD("ProxyBasedTranslationPort", 0);
    ProxyServer server;
    ASSERT_TRUE(server.Start());
    const int first = server.Port();
    ASSERT_GT(first, 0);
    const std::uint16_t next = testing::UnusedPort();
    prefs.WriteDWORD("ProxyBasedTranslationPort", next);
    EXPECT_EQ(server.Port(), first);
    // Connecting shows that the server still listens on its first port after the preference has
    // changed.
    testing::RawClient stillThere(static_cast<std::uint16_t>(first));
    server.Stop();
    // -1 stands for a server that is not running; the next Start reads the preference again and
    // takes the new port.
    EXPECT_EQ(server.Port(), -1);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(server.Port(), next);
    server.Stop();
}

TEST_F(ProxyTest, APortInUseIsReportedToTheOwner) {
    // Holds its port until the end of the test, so the server's attempt to bind it must fail.
    Listener taken(0);
    std::optional<std::uint16_t> reported;
    ProxyServerOptions options;
    options.port = taken.Port();
    // Captures a local variable by reference, so the variable is declared before the server and
    // outlives it.
    options.onPortInUse = [&](std::uint16_t port) { reported = port; };
    ProxyServer server(options);
    EXPECT_FALSE(server.Start());
    EXPECT_EQ(server.Port(), -1);
    // An empty optional is unequal to any port, so this also fails if the callback was not called.
    EXPECT_EQ(reported, taken.Port());
}

// Two rules are checked. A request in origin form, with the target inside the path, is served only
// if its Host names this proxy or is absent. And the proxy does not fetch from its own port.
TEST_F(ProxyTest, SecurityRules) {
    OriginResponse page;
    page.headers = {{"Content-Type", "text/plain"}};
    page.body = "served";
    OriginServer origin({{"/p", page}});
    TestProxy proxy;
    const std::string proxyPort = std::to_string(proxy.Port());
    const std::string originPort = std::to_string(origin.Port());

    const struct {
        const char* what;
        std::string request;
        std::string status;
    } rows[] = {
        {"origin form, Host of another site",
         "GET /127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: evil.example:" + proxyPort + "\r\n\r\n", "403"},
        {"origin form, Host this proxy by another port",
         "GET /127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", "403"},
        {"origin form, Host 127.0.0.1",
         "GET /127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: 127.0.0.1:" + proxyPort + "\r\n\r\n", "200"},
        {"origin form, Host localhost",
         "GET /127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: LocalHost:" + proxyPort + "\r\n\r\n", "200"},
        {"origin form, Host [::1]",
         "GET /127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: [::1]:" + proxyPort + "\r\n\r\n", "200"},
        {"origin form without Host", "GET /127.0.0.1:" + originPort + "/p HTTP/1.0\r\n\r\n", "200"},
        {"absolute form with any Host",
         "GET http://127.0.0.1:" + originPort + "/p HTTP/1.1\r\nHost: evil.example\r\n\r\n", "200"},
        {"CONNECT", "CONNECT 127.0.0.1:" + originPort + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "501"},
        {"connect in lower case", "connect 127.0.0.1:" + originPort + " HTTP/1.1\r\n\r\n", "501"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto reply = SplitReply(Exchange(proxy.Port(), row.request));
        // "HTTP/1.x " is 9 characters long, so the three from position 9 are the status: "HTTP/1.1
        // 200 OK" gives "200".
        EXPECT_EQ(reply.statusLine.substr(9, 3), row.status);
        if (row.status == "200") {
            EXPECT_EQ(reply.body, "served");
        } else {
            EXPECT_EQ(reply.fieldLines.back(), "Connection: close");
        }
    }
    const std::size_t originRequests = origin.Requests().size();
    // Five rows expect 200. The equal count shows that the refused requests did not reach the
    // origin at all.
    EXPECT_EQ(originRequests, 5u);

    // The proxy's own port, by any name, is never fetched.
    const std::size_t acceptedBefore = proxy.server->AcceptedCount();
    for (const std::string& self : {"localhost:" + proxyPort, "127.0.0.1:" + proxyPort, "127.0.0.7:" + proxyPort}) {
        SCOPED_TRACE(self);
        const auto reply = SplitReply(Exchange(proxy.Port(), "GET http://" + self + "/ HTTP/1.0\r\n\r\n"));
        EXPECT_EQ(reply.statusLine, "HTTP/1.0 502 Bad Gateway");
    }
    // Three test clients make three connections. One more would mean that the proxy had connected
    // to itself before it answered 502.
    EXPECT_EQ(proxy.server->AcceptedCount(), acceptedBefore + 3);
}

// Holds its reply open after the head until the proxy asks it to stop.
class BlockingTranslator final : public PageModeHandlers {
public:
    void TranslatePageReply(HTTPConnectionThread& connection, SimpleURLFetcher&, const HTTPMessageHead&,
                            const HTTPMessageHead& response) override {
        // Sent before started_ is set, so once WaitStarted returns true the head and "partial" are
        // already on their way and Stop meets a reply in progress.
        connection.Send(MakeTranslatedResponseHead(response) + "partial");
        std::unique_lock guard(lock_);
        started_ = true;
        changed_.notify_all();
        // Waiting releases the lock, so StopTranslation can take it from another thread. The time
        // limit lets the test fail instead of hanging if no stop arrives.
        changed_.wait_for(guard, kProxyBound, [&] { return stopped_; });
    }
    void TranslateInterlinearReply(HTTPConnectionThread&, SimpleURLFetcher&, const HTTPMessageHead&,
                                   const HTTPMessageHead&) override {}
    void HeadersAndAnchorsReply(HTTPConnectionThread&, SimpleURLFetcher&, const HTTPMessageHead&,
                                const HTTPMessageHead&) override {}
    // Called from another thread than the one blocked in TranslatePageReply, which it wakes by
    // setting the flag under the lock.
    void StopTranslation(HTTPConnectionThread&) override {
        std::lock_guard guard(lock_);
        stopped_ = true;
        changed_.notify_all();
    }
    // Returns false if no translation began within the bound.
    bool WaitStarted() {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kProxyBound, [&] { return started_; });
    }
    bool Stopped() {
        std::lock_guard guard(lock_);
        return stopped_;
    }

private:
    // Guards both flags. One condition variable serves both directions, the test waiting for the
    // start and the reply waiting for the stop; each waiter tests its own flag again when woken.
    std::mutex lock_;
    std::condition_variable changed_;
    bool started_ = false;
    bool stopped_ = false;
};

// The order matters: the translation must be under way before Stop is called, or there would be
// nothing to interrupt. The client reads only afterwards and must find the started reply cut short
// and the connection closed.
TEST_F(ProxyTest, StoppingDuringATranslationEndsItThroughThePageMode) {
    OriginResponse html;
    html.headers = {{"Content-Type", "text/html"}};
    html.body = "<p>x</p>";
    OriginServer origin({{"/p", html}});
    SetInitialPageMode(kModeTranslated);
    // Declared before the proxy that holds a pointer to it, so it is destroyed after the proxy.
    BlockingTranslator translator;
    TestProxy proxy(&translator);
    testing::RawClient client(proxy.Port());
    client.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/p HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(translator.WaitStarted());
    proxy.server->Stop();
    EXPECT_TRUE(translator.Stopped());
    bool closed = false;
    const std::string reply = client.ReadUntilClose(kProxyBound, &closed);
    EXPECT_TRUE(closed);
    // "partial" has 7 letters. If the reply were shorter, the subtraction would wrap around and
    // substr would throw, which also fails the test.
    EXPECT_EQ(reply.substr(reply.size() - 7), "partial");  // no error page after a started reply
    EXPECT_EQ(testing::CountOf(reply, "HTTP/1."), 1);
}

}  // namespace
}  // namespace pennaro
