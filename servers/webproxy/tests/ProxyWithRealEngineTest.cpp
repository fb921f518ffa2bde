// The proxy's page modes with the real E-to-J engine, found through the
// locator as the program finds it: both servers registered in the test's
// configuration and, without a session bus, hosted in this process.
#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/testsupport/ServerRegistration.h"
#include "platform/text/StrictUtf8.h"
#include "servers/webproxy/EnginePageModes.h"
#include "servers/webproxy/ProxyEngineOwner.h"
#include "servers/webproxy/StartOfBodyFromRequest.h"
#include "servers/webproxy/tests/ProxyTestKit.h"

namespace pennaro::testing {
namespace {

bool HasJapanese(std::string_view utf8) {
    std::u16string text;
    if (!DecodeUtf8(utf8, text)) return false;
    for (const char16_t c : text) {
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)) return true;
    }
    return false;
}

bool HasField(const Reply& reply, const std::string& line) {
    for (const std::string& field : reply.fieldLines) {
        if (field == line) return true;
    }
    return false;
}

class ProxyWithRealEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ClearProxyPreferences();
        RegisterBuiltServer(EJ_ENGINE_SERVER);
        RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
        // An engine and a locator held for the whole test keep both hosted
        // servers up: each page's engine then comes from a server that has
        // loaded its data already, within the locator's creation time even on
        // a loaded machine, and no hosted server ends (and suspends the
        // process's class objects as it goes) between two pages.
        for (const char16_t* progId : {u"EjEngineServer.TranslationEngine", u"EngineLocatorServer.Locator"}) {
            CLSID clsid{};
            ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
            ComPtr<IDispatch> object;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, object.AsOutVoid()), S_OK);
            held_.push_back(object);
        }
    }
    void TearDown() override {
        held_.clear();
        ClearProxyPreferences();
        CoUninitialize();
    }

  private:
    std::vector<ComPtr<IDispatch>> held_;
};

TEST_F(ProxyWithRealEngine, PagesComeBackInJapanese) {
    OriginResponse cat;
    cat.headers = {{"Content-Type", "text/html"}};
    cat.body = "<html><body><p>The cat sleeps.</p></body></html>";
    OriginResponse heading;
    heading.headers = {{"Content-Type", "text/html"}};
    heading.body = "<html><body><h1>The cat sleeps.</h1><p>x</p></body></html>";
    OriginServer origin({{"/cat.html", cat}, {"/heading.html", heading}});
    ProxyEngineOwner owner;
    EnginePageSettings settings;
    settings.startOfBody = [](HTTPConnectionThread& connection) { return StartOfBodyFromRequest(connection.Request()); };
    EnginePageModes modes(owner, settings);
    TestProxy proxy(&modes);

    SetInitialPageMode(kModeTranslated);
    const Reply translated = SplitReply(Get(proxy.Port(), origin.Port(), "/cat.html"));
    EXPECT_TRUE(HasField(translated, "Content-Type: text/html;charset=UTF-8"));
    const std::string base = "<BASE href=\"http://127.0.0.1:" + std::to_string(origin.Port()) + "/cat.html\">";
    EXPECT_NE(translated.body.find(base), std::string::npos) << translated.body;
    const std::size_t p = translated.body.find("<p>");
    const std::size_t end = translated.body.find("</p>");
    ASSERT_NE(p, std::string::npos) << translated.body;
    ASSERT_NE(end, std::string::npos) << translated.body;
    EXPECT_TRUE(HasJapanese(translated.body.substr(p, end - p))) << translated.body;
    EXPECT_EQ(ProxyEngineOwner::GetCurrentLanguagePair(), "English to Japanese");

    SetInitialPageMode(kModeHeadersAndAnchors);
    const std::string body = SplitReply(Get(proxy.Port(), origin.Port(), "/heading.html")).body;
    const std::size_t font = body.find("<h1>The cat sleeps.<FONT COLOR=\"#803030\"> ");
    ASSERT_NE(font, std::string::npos) << body;
    EXPECT_TRUE(HasJapanese(body.substr(font, body.find("</FONT>", font) - font))) << body;
}

}  // namespace
}  // namespace pennaro::testing
