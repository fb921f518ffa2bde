// The page server's translate command with the real E-to-J engine, found
// through the locator as the program finds it: both servers registered in
// the test's configuration and, without a session bus, hosted here.
#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/net/testing/RawClient.h"
#include "platform/testsupport/ServerRegistration.h"
#include "platform/text/StrictUtf8.h"
#include "servers/webpage/PageServerDispatcher.h"
#include "servers/webpage/PageServerEngines.h"
#include "servers/webpage/WebPageTranslationApp.h"
#include "servers/webpage/tests/PageServerTestKit.h"
#include "servers/webproxy/testing/OriginServer.h"

namespace pennaro::testing {
namespace {

TEST(PageServerWithRealEngine, TranslatePageComesBackInJapanese) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ClearPageServerPreferences();
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    {
        // Held for the whole test: no hosted server ends between requests.
        std::vector<ComPtr<IDispatch>> held;
        for (const char16_t* progId : {u"EjEngineServer.TranslationEngine", u"EngineLocatorServer.Locator"}) {
            CLSID clsid{};
            ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
            ComPtr<IDispatch> object;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, object.AsOutVoid()), S_OK);
            held.push_back(object);
        }
        OriginResponse cat;
        cat.headers = {{"Content-Type", "text/html"}};
        cat.body = "<html><body><p>The cat sleeps.</p></body></html>";
        OriginServer origin({{"/cat.html", cat}});

        PageServerEngines engines;
        EnginePageSettings settings;
        settings.startOfBody = [](HTTPConnectionThread& c) { return PageServerStartOfBody(c.Request()); };
        EnginePageModes modes(engines, settings);
        ProxyServerOptions options;
        options.handlers = &modes;
        options.dispatcher = [](HTTPConnectionThread& c, const HTTPMessageHead& r, std::string body) {
            DispatchPageServerRequest(c, r, std::move(body), PageServerContext{});
        };
        HTTPProxyServer server(std::move(options), 0);
        ASSERT_TRUE(server.Start());
        const std::uint16_t port = static_cast<std::uint16_t>(server.Port());
        RawClient client(port);
        client.Send("GET /English_to_Japanese|TranslatePage|127.0.0.1:" + std::to_string(origin.Port()) +
                    "/cat.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
        const std::string reply = client.ReadUntilClose(Milliseconds(60'000));
        const std::size_t p = reply.find("<p>");
        const std::size_t end = reply.find("</p>");
        ASSERT_NE(p, std::string::npos) << reply;
        ASSERT_NE(end, std::string::npos) << reply;
        std::u16string text;
        ASSERT_TRUE(DecodeUtf8(reply.substr(p, end - p), text));
        bool japanese = false;
        for (const char16_t c : text) japanese = japanese || (c >= 0x3040 && c <= 0x9FFF);
        EXPECT_TRUE(japanese) << reply;
        server.Stop();
    }
    ClearPageServerPreferences();
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
