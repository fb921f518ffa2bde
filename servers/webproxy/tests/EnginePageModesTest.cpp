// Mode J through the running proxy: real origins on loopback, raw browser
// clients and the fake engine behind the engine interfaces.
#include "servers/webproxy/EnginePageModes.h"

#include <gtest/gtest.h>

#include "platform/text/CharsetConversion.h"
#include "platform/text/CodePage.h"
#include "platform/text/StrictUtf8.h"
#include "servers/webproxy/ProxySinkWithFilterChain.h"
#include "servers/webproxy/StartOfBodyFromRequest.h"
#include "servers/webproxy/URLFetcherAgents.h"
#include "servers/webproxy/tests/ProxyTestKit.h"
#include "servers/webproxy/testing/BracketWords.h"
#include "servers/webproxy/testing/FakePageEngine.h"

namespace pennaro::testing {
namespace {

std::string Utf8(std::u16string_view text) { return EncodeCodePage(text, 65001).value_or(""); }
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }
std::string Bracketed(std::string_view ascii, bool html = true) { return Utf8(BracketAllWords(Wide(ascii), html)); }

OriginResponse Page(const std::string& type, std::string body) {
    OriginResponse response;
    response.headers = {{"Content-Type", type}};
    response.body = std::move(body);
    return response;
}

bool HasField(const Reply& reply, const std::string& prefix) {
    for (const std::string& line : reply.fieldLines) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

class EngineModeJ : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearProxyPreferences();
        previousOs_ = SetOsLanguageSource([] { return std::string("en_US.UTF-8"); });
        SetInitialPageMode(kModeTranslated);
    }
    void TearDown() override {
        EXPECT_TRUE(engines.record->WaitForWorkers(std::chrono::milliseconds(20'000)));
        SetOsLanguageSource(std::move(previousOs_));
        ClearProxyPreferences();
    }

    std::unique_ptr<EnginePageModes> Modes(Milliseconds idle = Milliseconds(20'000)) {
        EnginePageSettings settings;
        settings.idleTimeout = idle;
        return std::make_unique<EnginePageModes>(engines, settings);
    }

    FakeEngineProvider engines;

  private:
    OsLanguageSource previousOs_;
};

TEST_F(EngineModeJ, AShiftJisPageComesBackTranslatedInUtf8WithItsMetaRewritten) {
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
    const std::u16string words = u"日本語 and English";
    const std::string body = "<html><head>" + meta + "<title>Title here</title></head><body><p>" +
                             EncodeCodePage(words, 932).value() + "</p></body></html>";
    OriginServer origin({{"/sjis", Page("text/html", body)}});
    auto modes = Modes();
    engines.options.writePiece = 3;
    TestProxy proxy(modes.get());

    const Reply reply = SplitReply(Get(proxy.Port(), origin.Port(), "/sjis"));
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(reply.fieldLines, (std::vector<std::string>{"Content-Type: text/html;charset=UTF-8", "Connection: close"}));
    std::u16string decoded;
    ASSERT_TRUE(DecodeUtf8(reply.body, decoded)) << "the page is not valid UTF-8";
    EXPECT_EQ(reply.body, "<html><head><META CONTENT=\"TEXT/HTML; CHARSET=utf-8\" HTTP-EQUIV=\"Content-Type\">"
                          "<title>[Title] [here]</title></head><body><p>[日本語] [and] [English]</p></body></html>");
    EXPECT_EQ(engines.record->jobsStarted.load(), 1);
}

TEST_F(EngineModeJ, TheFirstTranslatedBytesArriveBeforeTheOriginSendsItsSecondHalf) {
    std::string first = "<html><body><p>";
    while (first.size() < 2000) first += "early words ";
    std::string second;
    while (second.size() < 2000) second += "late words ";
    OriginResponse response = Page("text/html", first + "</p><p>" + second + "</p></body></html>");
    response.pieces = 2;
    response.holdAfterFirstPiece = true;
    OriginServer origin({{"/slow", response}});
    auto modes = Modes();
    TestProxy proxy(modes.get());

    RawClient client(proxy.Port());
    client.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/slow HTTP/1.0\r\n\r\n");
    const std::string early = client.ReadAtLeast(1000, kProxyBound);
    // Nothing of the second half has been sent: only the first half's words.
    EXPECT_NE(early.find("[early] [words]"), std::string::npos);
    EXPECT_EQ(early.find("[late]"), std::string::npos);
    origin.ReleaseHeld();
    const std::string rest = early + client.ReadUntilClose(kProxyBound);
    EXPECT_EQ(SplitReply(rest).body, Bracketed(response.body));
}

TEST_F(EngineModeJ, BodiesAreUnframedAndInflatedAndOtherCodingsRelayed) {
    const std::string html = "<html><body><p>Chunks and zips come out alike.</p></body></html>";
    OriginResponse chunked = Page("text/html; charset=iso-8859-1", html);
    chunked.framing = OriginResponse::Framing::Chunked;
    chunked.chunkSize = 7;
    OriginResponse gzip = Page("text/html", html);
    gzip.gzip = true;
    OriginResponse gzipChunked = gzip;
    gzipChunked.framing = OriginResponse::Framing::Chunked;
    OriginResponse brotli = Page("text/html", std::string("\x1b\x03\x00\xf8\xa5", 5));
    brotli.headers.emplace_back("Content-Encoding", "br");
    OriginResponse closeDelimited = Page("text/html", html);
    closeDelimited.framing = OriginResponse::Framing::CloseDelimited;
    OriginServer origin({{"/chunked", chunked},
                         {"/gzip", gzip},
                         {"/gzip-chunked", gzipChunked},
                         {"/close", closeDelimited},
                         {"/br", brotli}});
    auto modes = Modes();
    TestProxy proxy(modes.get());
    for (const char* path : {"/chunked", "/gzip", "/gzip-chunked", "/close"}) {
        SCOPED_TRACE(path);
        const Reply reply = SplitReply(Get(proxy.Port(), origin.Port(), path));
        EXPECT_EQ(reply.body, Bracketed(html));
        EXPECT_FALSE(HasField(reply, "Content-Encoding"));
        EXPECT_FALSE(HasField(reply, "Transfer-Encoding"));
        EXPECT_FALSE(HasField(reply, "Content-Length"));
    }
    const std::string relayed = Get(proxy.Port(), origin.Port(), "/br");
    const std::string sent = OriginResponseBytes(brotli);
    EXPECT_EQ(SplitReply(relayed).body, sent.substr(sent.find("\r\n\r\n") + 4));
    EXPECT_TRUE(HasField(SplitReply(relayed), "Content-Encoding: br"));
    EXPECT_EQ(engines.record->jobsStarted.load(), 4);
}

TEST_F(EngineModeJ, PlainTextIsTranslatedAsPlainText) {
    const std::string text = "Some <b> text & a <meta http-equiv=Content-Type content=\"text/html; charset=x\"> line";
    OriginServer origin({{"/text", Page("text/plain", text)}});
    auto modes = Modes();
    TestProxy proxy(modes.get());
    const Reply reply = SplitReply(Get(proxy.Port(), origin.Port(), "/text"));
    EXPECT_TRUE(HasField(reply, "Content-Type: text/plain;charset=UTF-8"));
    // The engine was told it is no markup: the words inside "<b>" and the
    // META are words, and nothing was taken for a tag on the way out.
    EXPECT_EQ(reply.body, Bracketed(text, false));
    EXPECT_NE(reply.body.find("<[b]>"), std::string::npos);
}

TEST_F(EngineModeJ, ReportedErrorsFollowThePageEscapedAndNotesAreLeftOut) {
    OriginServer origin({{"/p", Page("text/html", "<p>Words</p>")}});
    auto modes = Modes();
    engines.options.reports = {{0, 0x7FFF0001, u"first <problem> & more"},
                               {1, 0x7FFF0002, u"a note"},
                               {2, 0x7FFF0003, u"another note"},
                               {0, 0x7FFF0004, u"second \"problem\""}};
    TestProxy proxy(modes.get());
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), "/p")).body;
    const std::string page = "<p>[Words]</p>" + std::string(kClosingTags);
    ASSERT_EQ(body.substr(0, page.size()), page);
    const std::string trailer = body.substr(page.size());
    const std::size_t first = trailer.find("first &lt;problem&gt; &amp; more");
    const std::size_t second = trailer.find("second &quot;problem&quot;");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(trailer.find("note"), std::string::npos);
    EXPECT_EQ(trailer.find('<'), std::string::npos);
}

TEST_F(EngineModeJ, AnEngineThatNeverFinishesIsEndedAfterTheIdleTimeOut) {
    OriginServer origin({{"/p", Page("text/html", "<p>Words</p>")}});
    auto modes = Modes(Milliseconds(300));
    engines.options.neverDone = true;
    TestProxy proxy(modes.get());
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), "/p")).body;
    EXPECT_EQ(body, "<p>[Words]</p>" + std::string(kClosingTags) +
                        "The translation engine stopped responding, so the translation of this page was ended.");
    EXPECT_EQ(engines.record->jobsTerminated.load(), 1);
    EXPECT_EQ(engines.record->doneCalls.load(), 0);
}

TEST_F(EngineModeJ, ABrowserThatGoesAwayEndsTheJobAndEveryThread) {
    std::string first = "<html><body><p>";
    while (first.size() < 2000) first += "early words ";
    std::string second;
    while (second.size() < 200'000) second += "late words ";
    OriginResponse response = Page("text/html", first + second + "</p></body></html>");
    response.pieces = 2;
    response.holdAfterFirstPiece = true;
    OriginServer origin({{"/long", response}});
    // The page can end only through the browser's going away: the engine
    // never says it is done and the idle bound is far beyond the waits below.
    auto modes = Modes(Milliseconds(120'000));
    engines.options.neverDone = true;
    // The late text is written in many pieces, as a real engine writes it
    // sentence by sentence: the chain's writes after the browser's reset
    // fail, which is how the page learns the browser went.
    engines.options.writePiece = 4096;
    TestProxy proxy(modes.get());
    {
        RawClient client(proxy.Port());
        client.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/long HTTP/1.0\r\n\r\n");
        EXPECT_NE(client.ReadAtLeast(1000, kProxyBound).find("[early]"), std::string::npos);
        client.Close();
    }
    origin.ReleaseHeld();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (modes->RunningPages() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(modes->RunningPages(), 0u);
    EXPECT_EQ(engines.record->jobsTerminated.load(), 1);
    EXPECT_TRUE(engines.record->WaitForWorkers(std::chrono::milliseconds(20'000)));
    EXPECT_TRUE(SimpleURLFetcherProxyAgent::WaitForLiveCount(0, Milliseconds(20'000)));
}

TEST_F(EngineModeJ, AnEngineThatWritesNothingGivesTheHeadAndTheTrailerOnly) {
    OriginServer origin({{"/p", Page("text/html", "<p>Words</p>")}});
    auto modes = Modes();
    engines.options.writeNothing = true;
    TestProxy proxy(modes.get());
    EXPECT_EQ(SplitReply(Get(proxy.Port(), origin.Port(), "/p")).body, "");
    engines.options.reports = {{0, 0x7FFF0001, u"nothing came"}};
    const Reply reply = SplitReply(Get(proxy.Port(), origin.Port(), "/p"));
    EXPECT_TRUE(reply.complete);
    EXPECT_EQ(reply.body.substr(0, kClosingTags.size()), kClosingTags);
    EXPECT_NE(reply.body.find("nothing came"), std::string::npos);
}

TEST_F(EngineModeJ, EnginesThatCannotStartOrTakeTheJob) {
    OriginServer origin({{"/p", Page("text/html", "<p>Words</p>")}});
    auto modes = Modes();
    TestProxy proxy(modes.get());
    engines.cannotStart = true;
    EXPECT_EQ(SplitReply(Get(proxy.Port(), origin.Port(), "/p")).statusLine.substr(0, 12), "HTTP/1.0 500");
    engines.cannotStart = false;
    engines.options.failStart = true;
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), "/p")).body;
    EXPECT_EQ(body, std::string(kClosingTags) + "The translation engine could not translate this page (0x80004005).");
}

const std::string kFixturePage =
    "<html><head><title>Fixture page</title><script>var a = \"<p>not text</p>\";</script></head>\n"
    "<body><h1>Main heading</h1>\n<p>First paragraph with <a href=\"one.html\">a link</a>.</p>\n"
    "<!-- a comment with <b>markup</b> -->\n<ul><li>Item one<li>Item two</ul>\n"
    "<table><tr><td>Cell text</td><td><a href=\"two.html\">Second link</a></td></tr></table>\n"
    "<p>Last words</p></body></html>";

// The page with every inserted translation taken out again.
std::string WithoutInserts(std::string page, const std::string& open, const std::string& close,
                           std::size_t* inserts) {
    *inserts = 0;
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const std::size_t end = page.find(close, at);
        if (end == std::string::npos) break;
        page.erase(at, end + close.size() - at);
        ++*inserts;
    }
    return page;
}

class EngineModesBA : public EngineModeJ {};

TEST_F(EngineModesBA, TheInterlinearPageKeepsTheSourceAndAddsEachBlocksTranslation) {
    SetInitialPageMode(kModeInterlinear);
    OriginServer origin({{"/page", Page("text/html", kFixturePage)}});
    auto modes = Modes();
    engines.options.writePiece = 5;
    TestProxy proxy(modes.get());
    const Reply reply = SplitReply(Get(proxy.Port(), origin.Port(), "/page"));
    EXPECT_EQ(reply.fieldLines, (std::vector<std::string>{"Content-Type: text/html;charset=UTF-8", "Connection: close"}));
    std::size_t inserts = 0;
    std::string page = WithoutInserts(reply.body, "<BR><FONT COLOR=\"#803030\">", "</FONT>", &inserts);
    std::size_t withoutBreak = 0;
    page = WithoutInserts(page, "<FONT COLOR=\"#803030\">", "</FONT>", &withoutBreak);
    // Before the body a translation comes without FONT, and the blanks
    // between blocks come from both streams.
    const std::string title = "[Fixture] [page]";
    ASSERT_NE(page.find(title), std::string::npos);
    page.erase(page.find(title), title.size());
    for (std::size_t at = page.find("\n\n"); at != std::string::npos; at = page.find("\n\n")) page.erase(at, 1);
    EXPECT_EQ(page, kFixturePage);
    EXPECT_GE(inserts + withoutBreak, 5u);
    // Where the tables put them: each block's translation before the tag
    // that ends it.
    EXPECT_NE(reply.body.find("<h1>Main heading<BR><FONT COLOR=\"#803030\">[Main] [heading]</FONT></h1>"),
              std::string::npos)
        << reply.body;
    EXPECT_NE(reply.body.find("<p>Last words<BR><FONT COLOR=\"#803030\">[Last] [words]</FONT></p>"), std::string::npos);
    EXPECT_EQ(LastPageMode(), kModeInterlinear);
}

TEST_F(EngineModesBA, TheHeadersAndAnchorsPageAddsTranslationsAfterListedTextsOnly) {
    SetInitialPageMode(kModeHeadersAndAnchors);
    OriginServer origin({{"/page", Page("text/html", kFixturePage)}});
    auto modes = Modes();
    TestProxy proxy(modes.get());
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), "/page")).body;
    std::size_t inserts = 0;
    std::string page = WithoutInserts(body, "<FONT COLOR=\"#803030\">", "</FONT>", &inserts);
    const std::string title = " [Fixture] [page]";
    ASSERT_NE(page.find(title), std::string::npos) << body;
    page.erase(page.find(title), title.size());
    EXPECT_EQ(page, kFixturePage);
    // H1, two links and the final empty call.
    EXPECT_EQ(inserts, 4u);
    EXPECT_NE(body.find("<a href=\"one.html\">a link<FONT COLOR=\"#803030\"> [a] [link]</FONT></a>"),
              std::string::npos);
    EXPECT_EQ(engines.record->translateCalls.load(), 5);
    EXPECT_EQ(LastPageMode(), kModeHeadersAndAnchors);
}

TEST_F(EngineModesBA, AClientThatClosesMidPageEndsEveryThreadInBothModes) {
    std::string first = "<html><body><h1>Heading</h1>";
    while (first.size() < 3000) first += "<p>early words <a href=x>link</a></p>";
    std::string second;
    while (second.size() < 200'000) second += "<p>late words <a href=y>more</a></p>";
    // Held after its first half, somewhere in the late words.
    OriginResponse response = Page("text/html", first + second + "</body></html>");
    response.pieces = 2;
    response.holdAfterFirstPiece = true;
    for (const std::uint32_t mode : {kModeInterlinear, kModeHeadersAndAnchors}) {
        SCOPED_TRACE(static_cast<char>(mode));
        SetInitialPageMode(mode);
        OriginServer origin({{"/long", response}});
        auto modes = Modes();
        TestProxy proxy(modes.get());
        {
            RawClient client(proxy.Port());
            client.Send("GET http://127.0.0.1:" + std::to_string(origin.Port()) + "/long HTTP/1.0\r\n\r\n");
            EXPECT_NE(client.ReadAtLeast(1000, kProxyBound).find("[Heading]"), std::string::npos);
            client.Close();
        }
        origin.ReleaseHeld();
        EXPECT_TRUE(engines.record->WaitForWorkers(std::chrono::milliseconds(20'000)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (modes->RunningPages() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(modes->RunningPages(), 0u);
        proxy.server->Stop();
        EXPECT_TRUE(SimpleURLFetcherProxyAgent::WaitForLiveCount(0, Milliseconds(20'000)));
    }
}

TEST_F(EngineModeJ, TheBaseAndFrameSourcesCarryThePageAddressPercentEncoded) {
    const std::string path = "/caf\xC3\xA9/\"q\".html";
    OriginServer origin({{path, Page("text/html", "<html><head><title>T</title></head>"
                                                  "<frameset><frame src=\"inner.html\"></frameset></html>")}});
    EnginePageSettings settings;
    settings.startOfBody = [](HTTPConnectionThread& connection) { return StartOfBodyFromRequest(connection.Request()); };
    EnginePageModes modes(engines, settings);
    TestProxy proxy(&modes);
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), path)).body;
    const std::string address = "127.0.0.1:" + std::to_string(origin.Port()) + "/caf%C3%A9/";
    EXPECT_NE(body.find("<BASE href=\"http://" + address + "%22q%22.html\">"), std::string::npos) << body;
    EXPECT_NE(body.find("src=\"http://f|" + address + "inner.html\""), std::string::npos) << body;
}

}  // namespace
}  // namespace pennaro::testing
