// The proxy server's automation object in this process, its command-line
// scan and the start-of-body settings it gives the page modes.
#include "servers/webproxy/HTTPProxyTranslationApp.h"

#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/registry/Registry.h"
#include "servers/webproxy/StartOfBodyFromRequest.h"
#include "servers/webproxy/ProxySwitches.h"
#include "servers/webproxy/tests/ProxyTestKit.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro::testing {
namespace {

TEST(ProxySwitches, TheLastSwitchOnTheLineCounts) {
    struct Case {
        std::vector<const char*> arguments;
        ProxySwitch expected;
    };
    const Case cases[] = {
        {{}, ProxySwitch::Serve},
        {{"/RegServer"}, ProxySwitch::RegServer},
        {{"-regserver"}, ProxySwitch::RegServer},
        {{"/UNREGSERVER"}, ProxySwitch::UnregServer},
        {{"/Startup"}, ProxySwitch::Startup},
        {{"/regserver", "extra"}, ProxySwitch::Serve},
        {{"/RegServer", "/Startup"}, ProxySwitch::Startup},
        {{"-Embedding"}, ProxySwitch::Serve},
        {{"some-folder/file", "/RegServer"}, ProxySwitch::RegServer},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("WebProxyTranslator")};
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(ScanProxySwitch(static_cast<int>(argv.size()), argv.data()), c.expected)
            << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

TEST(StartOfBodySettings, AddressesComeFromTheRequestEscaped) {
    struct Case {
        const char* in;
        const char16_t* out;
    };
    const Case escapes[] = {
        {"http://Cmd|host/a-b.html?x=1", u"http://Cmd%7Chost/a%2Db.html%3Fx%3D1"},
        {"https://host/", u"https|//host/"},
        {"FILE:C:\\dir\\page.htm", u"FILE:C|/dir/page.htm"},
        {"http://host/caf\xC3\xA9\"x", u"http://host/caf%C3%A9%22x"},
    };
    for (const Case& c : escapes) {
        std::u16string in;
        for (std::size_t i = 0; c.in[i]; ++i) in += static_cast<char16_t>(static_cast<unsigned char>(c.in[i]));
        // The test texts are ASCII but for the UTF-8 one, which goes in decoded.
        if (std::string_view(c.in).find('\xC3') != std::string_view::npos) in = u"http://host/café\"x";
        EXPECT_EQ(EscapeUrlText(in), c.out) << c.in;
    }

    HTTPMessageHead request;
    MemoryByteSource bytes("GET http://TranslatePage|f|www.example.test:8080/caf\xC3\xA9/\"q\".html HTTP/1.0\r\n\r\n");
    request.ReadFromFetcher(bytes);
    const StartOfBodySettings settings = StartOfBodyFromRequest(request);
    EXPECT_EQ(settings.baseAddress, u"http://www.example.test:8080/caf%C3%A9/%22q%22.html");
    EXPECT_EQ(settings.pageAddress, u"http://TranslatePage%7Cf%7Cwww.example.test|8080/caf%C3%A9/%22q%22.html");
    EXPECT_EQ(settings.linkPrefixFirst, u"f|");
    EXPECT_EQ(settings.linkPrefixSecond, u"TranslatePage|");
}

class ProxyApplication : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ClearProxyPreferences();
        HTTPProxy2MainPrefFile().WriteDWORD("ProxyBasedTranslationPort", 0);
        CComObjectNoLock<HTTPProxyTranslationApp>* made = nullptr;
        ASSERT_EQ(CComObjectNoLock<HTTPProxyTranslationApp>::CreateInstance(&made), S_OK);
        app_ = ComPtr<CComObjectNoLock<HTTPProxyTranslationApp>>(made);
        app_->SetProgramPath("/opt/pennaro/bin/WebProxyTranslator");
    }
    void TearDown() override {
        app_.Reset();
        ClearProxyPreferences();
        CoUninitialize();
    }
    LONG Running() {
        LONG running = -1;
        EXPECT_EQ(app_->get_Running(&running), S_OK);
        return running;
    }
    INT Port() {
        INT port = 0;
        EXPECT_EQ(app_->get_ServerPort(&port), S_OK);
        return port;
    }
    ComPtr<CComObjectNoLock<HTTPProxyTranslationApp>> app_;
};

std::string RunValue() {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    const LONG error = RegQueryValueExA(key, kRunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? std::string(buffer) : "<none>";
}

TEST_F(ProxyApplication, RunningCountsItsSwitchesAndStopsAtZero) {
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(Port(), -1);
    EXPECT_EQ(app_->put_Running(1), S_OK);
    EXPECT_EQ(app_->put_Running(1), S_OK);
    const INT port = Port();
    EXPECT_GT(port, 0);
    EXPECT_EQ(app_->put_Running(0), S_OK);
    EXPECT_EQ(Running(), 1);
    EXPECT_EQ(Port(), port);
    // It listens where it says.
    RawClient probe(static_cast<std::uint16_t>(port));
    probe.Send("GET http://127.0.0.1:" + std::to_string(port) + "/ HTTP/1.0\r\n\r\n");
    EXPECT_EQ(probe.ReadUntilClose(kProxyBound).substr(0, 5), "HTTP/");
    // Registered strongly while it runs; the start-up entry written.
    ComPtr<IUnknown> active;
    EXPECT_EQ(GetActiveObject(ProxyServerLib::CLSID_WebTranslatorApp, nullptr, &active), S_OK);
    active.Reset();
    EXPECT_EQ(RunValue(), "/opt/pennaro/bin/WebProxyTranslator  /Startup");

    EXPECT_EQ(app_->put_Running(0), S_OK);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(Port(), -1);
    EXPECT_NE(GetActiveObject(ProxyServerLib::CLSID_WebTranslatorApp, nullptr, &active), S_OK);
    // An extra 0 stays at 0: the next 1 and 0 start and stop it again.
    EXPECT_EQ(app_->put_Running(0), S_OK);
    EXPECT_EQ(app_->RunCount(), 0);
    EXPECT_EQ(app_->put_Running(1), S_OK);
    EXPECT_EQ(Running(), 1);
    EXPECT_EQ(app_->put_Running(0), S_OK);
    EXPECT_EQ(Running(), 0);
    // The entry stays once written.
    EXPECT_EQ(RunValue(), "/opt/pennaro/bin/WebProxyTranslator  /Startup");
}

TEST_F(ProxyApplication, AServerPortPutHoldsUntilTheNextBind) {
    EXPECT_EQ(app_->put_ServerPort(1234), S_OK);
    EXPECT_EQ(Port(), 1234);
    app_->put_Running(1);
    EXPECT_NE(Port(), 1234);
    EXPECT_GT(Port(), 0);
    app_->put_Running(0);
}

TEST_F(ProxyApplication, StoredPagesAreServedByTheirName) {
    app_->put_Running(1);
    Bstr name;
    Bstr text(u"<html><body><p>Stored ページ</p></body></html>");
    Bstr charset(u"utf-8");
    Bstr url(u"http://pages.example.test/stored.html");
    ASSERT_EQ(app_->SetPage(text.Get(), charset.Get(), url.Get(), &name), S_OK);
    ASSERT_EQ(name.View().substr(0, 11), u"P6WebTrans|");

    for (const std::u16string& key : {std::u16string(name.View()),
                                     std::u16string(name.View().substr(11, 36))}) {
        Bstr gotText, gotCharset, gotUrl;
        Bstr asked(key);
        ASSERT_EQ(app_->GetPage(asked.Get(), &gotText, &gotCharset, &gotUrl), S_OK);
        EXPECT_EQ(gotText.View(), text.View());
        EXPECT_EQ(gotCharset.View(), u"utf-8");
        EXPECT_EQ(gotUrl.View(), url.View());
    }
    Bstr unknown(u"P6WebTrans|00000000-0000-0000-0000-000000000001|x");
    Bstr a, b, c;
    EXPECT_EQ(app_->GetPage(unknown.Get(), &a, &b, &c), E_INVALIDARG);

    // A browser asking for the name gets the stored page.
    std::string target(name.View().begin(), name.View().end());
    const std::string reply = Exchange(static_cast<std::uint16_t>(Port()), "GET http://" + target + " HTTP/1.0\r\n\r\n");
    EXPECT_NE(reply.find("Stored \xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8"), std::string::npos) << reply;
    app_->put_Running(0);
}

}  // namespace
}  // namespace pennaro::testing
