// The page translation server on loopback: raw requests through its
// dispatcher, with real origins, the fake engine and a browser information
// server of this process; its security rules; its port search.
#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/net/Listener.h"
#include "platform/net/testing/RawClient.h"
#include "platform/prefs/UiLanguage.h"
#include "platform/testsupport/TestHome.h"
#include "servers/webpage/PageServerScripts.h"
#include "servers/webpage/PrivateImages.h"
#include "servers/webpage/WebPagePrefFiles.h"
#include "servers/webpage/tests/PageServerTestKit.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/testing/OriginServer.h"

namespace pennaro::testing {
namespace {

constexpr Milliseconds kBound(20'000);

struct Reply {
    std::string head;
    std::string body;
};

Reply Split(const std::string& bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return {bytes, {}};
    return {bytes.substr(0, end + 2), bytes.substr(end + 4)};
}

std::string Golden(const std::string& name) {
    return ReadTestFile(std::string(PAGE_SERVER_GOLDEN_DIR) + "/" + name);
}

// A request at the server's own address: "GET /<target>".
std::string AskAt(std::uint16_t port, const std::string& target, const std::string& fields = "") {
    RawClient client(port);
    client.Send("GET /" + target + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + fields + "\r\n");
    return client.ReadUntilClose(kBound);
}

class PageServer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ClearPageServerPreferences();
        previousOs_ = SetOsLanguageSource([] { return std::string("en_US.UTF-8"); });
        SetLastPageMode(kModeUntranslated);
        OriginResponse page;
        page.headers = {{"Content-Type", "text/html"}, {"X-Origin", "kept"}};
        page.body = "<html><head><title>Title</title></head><body><p>Some words</p>"
                    "<frameset><frame src=\"inner.html\"></frameset></body></html>";
        OriginResponse gif;
        gif.headers = {{"Content-Type", "image/gif"}, {"Set-Cookie", "a=1"}, {"set-cookie", "b=2"}};
        gif.body = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        origin = std::make_unique<OriginServer>(
            std::map<std::string, OriginResponse>{{"/page.html", page}, {"/image.gif", gif}});
        server = std::make_unique<TestPageServer>();
        ASSERT_TRUE(server->started);
    }
    void TearDown() override {
        server.reset();
        origin.reset();
        SetOsLanguageSource(std::move(previousOs_));
        ClearPageServerPreferences();
        CoUninitialize();
    }

    // A request to the server at its own address: "GET /<target>".
    std::string Ask(const std::string& target, const std::string& fields = "") {
        return AskAt(server->Port(), target, fields);
    }
    std::string Page() const { return "127.0.0.1:" + std::to_string(origin->Port()) + "/page.html"; }

    std::unique_ptr<OriginServer> origin;
    std::unique_ptr<TestPageServer> server;

  private:
    OsLanguageSource previousOs_;
};

constexpr char kFirefox[] = "User-Agent: Mozilla/5.0 Firefox\r\n";
constexpr char kMsie[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n";
constexpr char kNetscape6[] = "User-Agent: Mozilla/5.0 (Windows; U) Netscape6/6.2\r\n";

TEST_F(PageServer, CommandsTranslateRelayAndServeTheServersOwnPages) {
    const std::string script = "<SCRIPT Language=\"JavaScript\">\nmsgWindow=window.open(\"http://zrcmd|";
    // Command codes in any case: translated, the command window's script at the body's start.
    for (const char* command : {"TranslatePage|", "translatepage|", "TRANSLATEPAGE|"}) {
        SCOPED_TRACE(command);
        const Reply reply = Split(Ask(command + Page(), kFirefox));
        EXPECT_NE(reply.head.find("Content-Type: text/html;charset=UTF-8"), std::string::npos) << reply.head;
        EXPECT_NE(reply.body.find("<p>[Some] [words]</p>"), std::string::npos) << reply.body;
        EXPECT_NE(reply.body.find(script + command + Page() + "\""), std::string::npos) << reply.body;
    }
    EXPECT_EQ(LastPageMode(), kModeTranslated);

    // Internet Explorer has the add-ins: no script. Frames get none either.
    EXPECT_EQ(Split(Ask("TranslatePage|" + Page(), kMsie)).body.find("<SCRIPT"), std::string::npos);
    EXPECT_EQ(Split(Ask("f|TranslatePage|" + Page(), kFirefox)).body.find("<SCRIPT"), std::string::npos);
    // Netscape 6 gets the script, and its command window opens pages with window.open.
    EXPECT_NE(Split(Ask("TranslatePage|" + Page(), kNetscape6)).body.find(script), std::string::npos);
    EXPECT_NE(Ask("zrcmd|TranslatePage|" + Page(), kNetscape6).find("function OpenURLInOpenerWindow(newURL) {\nwindow.open(newURL)\n}"),
              std::string::npos);

    // Interlinear and headers and anchors.
    EXPECT_NE(Split(Ask("TranslatePageInterlinear|" + Page(), kFirefox)).body.find("<FONT COLOR=\"#803030\">[Some] [words]"),
              std::string::npos);
    EXPECT_NE(Split(Ask("TranslatePageHAndA|" + Page(), kFirefox)).body.find("<title>Title [Title]</title>"),
              std::string::npos);

    // Untranslated: the page as it came, the script at its body's start.
    const Reply untranslated = Split(Ask("UnTranslated|" + Page(), kFirefox));
    EXPECT_NE(untranslated.body.find("<p>Some words</p>"), std::string::npos);
    EXPECT_NE(untranslated.body.find(script + "UnTranslated|" + Page()), std::string::npos);
    EXPECT_EQ(LastPageMode(), kModeUntranslated);
}

TEST_F(PageServer, AnEngineSelectionChoosesThePairAndAsksTheWindowsStyle) {
    BrowserInfoFixture info;
    info.styles[3] = u"Formal";
    const Reply reply = Split(Ask("English_to_Japanese-3|TranslatePage|" + Page(), kFirefox));
    EXPECT_NE(reply.body.find("[Some] [words]"), std::string::npos);
    ASSERT_EQ(info.asked.size(), 1u);
    EXPECT_EQ(info.asked[0], (std::pair<LONG, std::u16string>{3, u"English to Japanese"}));
    ASSERT_EQ(server->starts.asked.size(), 1u);
    EXPECT_EQ(server->starts.asked[0].first, std::optional<std::string>("English to Japanese"));
    EXPECT_EQ(server->starts.asked[0].second, std::optional<std::string>("Formal"));

    // A failing information server: the default style, no error.
    info.failing = true;
    EXPECT_NE(Split(Ask("Japanese_to_English-7|TranslatePage|" + Page(), kFirefox)).body.find("[Some] [words]"),
              std::string::npos);
    EXPECT_EQ(server->starts.asked.back().first, std::optional<std::string>("Japanese to English"));
    EXPECT_EQ(server->starts.asked.back().second, std::nullopt);
}

TEST_F(PageServer, ACookieWithoutAnInformationServerUsesTheDefaultStyle) {
    const Reply reply = Split(Ask("English_to_Japanese-3|TranslatePage|" + Page(), kFirefox));
    EXPECT_NE(reply.body.find("[Some] [words]"), std::string::npos);
    ASSERT_EQ(server->starts.asked.size(), 1u);
    EXPECT_EQ(server->starts.asked[0].second, std::nullopt);
    // Without a selection nothing is asked and no pair is named.
    Ask("TranslatePage|" + Page(), kFirefox);
    EXPECT_EQ(server->starts.asked.back().first, std::nullopt);
}

TEST_F(PageServer, TheCommandWindowMatchesItsGoldensInEveryLanguage) {
    const std::string address = "www.example.test:8000/a/b.html";
    EXPECT_EQ(BuildCommandWindowPage(false, address, "zrcmd|TranslatePage|", PageServerLanguage::English),
              Golden("command-window-english.html"));
    EXPECT_EQ(BuildCommandWindowPage(false, address, "zrcmd|TranslatePage|", PageServerLanguage::Japanese),
              Golden("command-window-japanese.html"));
    EXPECT_EQ(BuildCommandWindowPage(false, address, "zrcmd|TranslatePage|", PageServerLanguage::Spanish),
              Golden("command-window-spanish.html"));
    // Through the server, in the user-interface language it read at its start.
    const Reply english = Split(Ask("zrcmd|TranslatePage|" + address, kFirefox));
    EXPECT_EQ(english.head, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(english.body.size()) +
                                "\r\nContent-Type: text/html\r\n");
    EXPECT_EQ(english.body, Golden("command-window-english.html"));
    CommonPrefsFile().WriteDWORD("UseOSUserDefaultUILanguage", 0);
    CommonPrefsFile().WriteString("CurrentUILanguage", "Japanese");
    server = std::make_unique<TestPageServer>();
    EXPECT_EQ(Split(Ask("zrcmd|TranslatePage|" + address, kFirefox)).body, Golden("command-window-japanese.html"));
    // Ports other than 80 kept in every link.
    EXPECT_EQ(english.body.find("www.example.test/"), std::string::npos);
}

TEST_F(PageServer, PrivateImagesAndTheOptionsCommand) {
    const Reply image = Split(Ask("prxy|kOptions.gif"));
    const PrivateImage* options = FindPrivateImage("kOptions");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(image.head, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(options->size) +
                              "\r\nContent-Type: image/gif\r\n");
    EXPECT_EQ(image.body, std::string(reinterpret_cast<const char*>(options->bytes), options->size));
    EXPECT_EQ(image.body.substr(0, 6), "GIF89a");
    for (const char* unknown : {"prxy|kNothing.gif", "prxy|.gif", "prxy|"}) {
        EXPECT_NE(Ask(unknown).find("BAD PRIVATE URL"), std::string::npos) << unknown;
    }

    const std::string own = "Referer: http://127.0.0.1:" + std::to_string(server->Port()) + "/zrcmd|TranslatePage|" +
                            Page() + "\r\n";
    const std::string window = Ask("ShowOptionsDlg|zrcmd|TranslatePage|" + Page(), std::string(kFirefox) + own);
    EXPECT_EQ(server->launcher.launches.load(), 1);
    EXPECT_NE(window.find("kTranslatePageDisabled.gif"), std::string::npos);
}

TEST_F(PageServer, FramesGoThroughTheServerOnlyWhenItIsTheBrowsersProxy) {
    const std::string rewritten = "src=\"http://f|127.0.0.1:" + std::to_string(origin->Port()) + "/inner.html\"";
    EXPECT_EQ(Split(Ask("TranslatePage|" + Page(), kMsie)).body.find(rewritten), std::string::npos);
    EXPECT_NE(Split(Ask("TranslatePage|" + Page(), kMsie)).body.find("src=\"inner.html\""), std::string::npos);
    WebPageMainPrefFile().WriteDWORD("ProxyEnabled", 1);
    EXPECT_NE(Split(Ask("TranslatePage|" + Page(), kMsie)).body.find("src=\"http://f|TranslatePage|127.0.0.1:" +
                                                                   std::to_string(origin->Port()) + "/inner.html\""),
              std::string::npos);
}

TEST_F(PageServer, UntranslatableContentAndExcludedHostsAreRelayedAsTheyCame) {
    const std::string image = "127.0.0.1:" + std::to_string(origin->Port()) + "/image.gif";
    const std::string sent = OriginResponseBytes(OriginResponse{
        "200 OK", {{"Content-Type", "image/gif"}, {"Set-Cookie", "a=1"}, {"set-cookie", "b=2"}},
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)});
    const std::string relayed = Ask("TranslatePage|" + image, kFirefox);
    EXPECT_EQ(Split(relayed).body, sent.substr(sent.find("\r\n\r\n") + 4));
    EXPECT_NE(relayed.find("Set-Cookie: a=1\r\nset-cookie: b=2\r\n"), std::string::npos);

    WebPageMainPrefFile().WriteString("WebTranslatorProxyExclude", "127.0.0.*");
    const std::string excluded = Split(Ask("TranslatePage|" + Page(), kFirefox)).body;
    EXPECT_NE(excluded.find("<p>Some words</p>"), std::string::npos);
    EXPECT_EQ(excluded.find("[Some]"), std::string::npos);
}

TEST_F(PageServer, SecurityRules) {
    // A page reaching the server through a name that is not its own.
    EXPECT_EQ(Split([&] {
                  RawClient client(server->Port());
                  client.Send("GET /TranslatePage|" + Page() + " HTTP/1.0\r\nHost: evil.example:" +
                              std::to_string(server->Port()) + "\r\n\r\n");
                  return client.ReadUntilClose(kBound);
              }())
                  .head.substr(0, 12),
              "HTTP/1.0 403");
    // Any number of options commands: one launch, and only from the server's own pages.
    const std::string own = "Referer: http://zrcmd|TranslatePage|" + Page() + "\r\n";
    Ask("ShowOptionsDlg|ShowOptionsDlg|ShowOptionsDlg|zrcmd|" + Page(), own);
    EXPECT_EQ(server->launcher.launches.load(), 1);
    Ask("ShowOptionsDlg|zrcmd|" + Page(), "Referer: http://www.example.test/zrcmd|x\r\n");
    Ask("ShowOptionsDlg|zrcmd|" + Page());
    EXPECT_EQ(server->launcher.launches.load(), 1);
    // A path that tries to leave its script string.
    const std::string hostile = "127.0.0.1:" + std::to_string(origin->Port()) + "/a'\";alert(1)//b.html";
    const std::string window = Split(Ask("zrcmd|" + hostile, kFirefox)).body;
    const std::string start = "<A href=\"#top\" onClick=\"";
    const std::size_t at = window.find(start + "OpenURLInOpenerWindow('http://TranslatePage|");
    ASSERT_NE(at, std::string::npos) << window;
    const std::size_t valueEnd = window.find('"', at + start.size());
    const std::string value = window.substr(at + start.size(), valueEnd - at - start.size());
    EXPECT_EQ(window.substr(valueEnd, 3), "\"><");  // the attribute ends where the page ends it
    // HTML-unescaped (nothing to do: no reference in it), then the script string read back.
    const std::string prefix = "OpenURLInOpenerWindow('http://TranslatePage|";
    ASSERT_EQ(value.substr(0, prefix.size()), prefix);
    ASSERT_EQ(value.substr(value.size() - 2), "')");
    std::string literal = value.substr(prefix.size(), value.size() - prefix.size() - 2);
    std::string read;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && literal[i + 1] == 'x') {
            read += static_cast<char>(std::stoi(literal.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            ASSERT_NE(literal[i], '\'');
            read += literal[i];
        }
    }
    EXPECT_EQ(read, hostile);
    // Private images by their names only.
    EXPECT_NE(Ask("prxy|../x").find("BAD PRIVATE URL"), std::string::npos);
}

TEST(PageServerPorts, TheSearchStartsAtTheStartPortAndPassesOverTakenOnes) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ClearPageServerPreferences();
    {
        TestPageServer ephemeral(0);
        ASSERT_TRUE(ephemeral.started);
        EXPECT_GT(ephemeral.Port(), 0);
        EXPECT_NE(AskAt(ephemeral.Port(), "prxy|kOptions.gif").find("image/gif"), std::string::npos);
    }
    {
        Listener taken(0);
        const std::uint16_t p = taken.Port();
        TestPageServer searching(p);
        ASSERT_TRUE(searching.started);
        EXPECT_GT(searching.Port(), p);
        EXPECT_NE(AskAt(searching.Port(), "prxy|kOptions.gif").find("image/gif"), std::string::npos);
    }
    ClearPageServerPreferences();
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
