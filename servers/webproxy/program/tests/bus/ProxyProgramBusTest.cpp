// WebProxyTranslator started with "/Startup" on a private session bus: the
// proxy listens at once, other processes reach its object, the language
// the user chose reaches its pages, and it ends when switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/interfaces/ProxyServer.h"
#include "platform/net/Listener.h"
#include "platform/net/testing/RawClient.h"
#include "platform/prefs/UiLanguage.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/testsupport/ServerRegistration.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"

namespace pennaro::testing {
namespace {

constexpr auto kBound = std::chrono::seconds(30);

// The running server's object, asked of the session's running objects
// until it is there.
ComPtr<IHTTPProxyTranslationApp2> RunningApplication() {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < deadline) {
        ComPtr<IUnknown> active;
        if (SUCCEEDED(GetActiveObject(ProxyServerLib::CLSID_WebTranslatorApp, nullptr, &active)) && active) {
            ComPtr<IHTTPProxyTranslationApp2> app;
            if (SUCCEEDED(active->QueryInterface(IID_IHTTPProxyTranslationApp2, app.AsOutVoid()))) return app;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

INT ListeningPort(IHTTPProxyTranslationApp2& app) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    INT port = -1;
    while (std::chrono::steady_clock::now() < deadline) {
        if (SUCCEEDED(app.get_ServerPort(&port)) && port > 0) return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

class ProxyProgramOnTheBus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        RegisterBuiltServer(WEB_PROXY_TRANSLATOR);
        HTTPProxy2MainPrefFile().WriteDWORD("ProxyBasedTranslationPort", 0);
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(ProxyProgramOnTheBus, StartupListensServesAndEndsWhenSwitchedOff) {
    struct Case {
        const char* chosen;  // CurrentUILanguage; nullptr: absent
        const char* pageText;
        const char* written;
    };
    const Case cases[] = {
        {nullptr, "The web server specified in your URL could not be contacted.", "English"},
        {"Japanese", "\xE6\x8E\xA5\xE7\xB6\x9A\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\xA0\xE3\x82\xA2\xE3\x82\xA6\xE3\x83\x88",
         "Japanese"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        CommonPrefsFile common;
        common.WriteDWORD("UseOSUserDefaultUILanguage", 0);
        common.DeleteValue("CurrentUILanguage");
        if (c.chosen) common.WriteString("CurrentUILanguage", c.chosen);

        ChildProcess server(WEB_PROXY_TRANSLATOR, {"/Startup"});
        ComPtr<IHTTPProxyTranslationApp2> app = RunningApplication();
        ASSERT_TRUE(app);
        LONG running = 0;
        EXPECT_EQ(app->get_Running(&running), S_OK);
        EXPECT_EQ(running, 1);
        const INT port = ListeningPort(*app);
        ASSERT_GT(port, 0);
        // Activation by the ProgID reaches the same object: its Running counts.
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"WebProxyTranslator.Application", &clsid), S_OK);
        ComPtr<IHTTPProxyTranslationApp> activated;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IHTTPProxyTranslationApp,
                                   activated.AsOutVoid()),
                  S_OK);
        EXPECT_EQ(activated->put_Running(1), S_OK);
        EXPECT_EQ(activated->put_Running(0), S_OK);
        activated.Reset();
        EXPECT_EQ(app->get_Running(&running), S_OK);
        EXPECT_EQ(running, 1);

        // A page of an origin nobody answers: the error page in the chosen language.
        const std::uint16_t unused = Listener(0).Port();
        RawClient client(static_cast<std::uint16_t>(port));
        client.Send("GET http://127.0.0.1:" + std::to_string(unused) + "/ HTTP/1.0\r\n\r\n");
        EXPECT_NE(client.ReadUntilClose(Milliseconds(20'000)).find(c.pageText), std::string::npos);
        std::string written;
        common.ReadString("CurrentUILanguage", written);
        EXPECT_EQ(written, c.written);

        // Switched off and let go: the program ends.
        EXPECT_EQ(app->put_Running(0), S_OK);
        app.Reset();
        EXPECT_EQ(server.Finish(), 0);
    }
}


// A switch followed by another word is no switch: the program starts as
// without one, writes no class keys and serves its object, its proxy off.
TEST(ProxyProgramStart, ASwitchWithMoreWordsStartsTheProgramNormally) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
        ChildProcess server(WEB_PROXY_TRANSLATOR, {"/regserver", "extra"});
        // Nothing is registered, so only the running program can answer.
        ComPtr<IHTTPProxyTranslationApp2> app;
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!app && std::chrono::steady_clock::now() < deadline) {
            if (FAILED(CoCreateInstance(ProxyServerLib::CLSID_WebTranslatorApp, nullptr, CLSCTX_LOCAL_SERVER,
                                        IID_IHTTPProxyTranslationApp2, app.AsOutVoid())))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(app);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{7C53CBDB-89E7-4A13-BCBE-FA1CB4ABB2DC}"));
        LONG running = 1;
        EXPECT_EQ(app->get_Running(&running), S_OK);
        EXPECT_EQ(running, 0);
        app.Reset();
        EXPECT_EQ(server.Finish(), 0);
    }
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
