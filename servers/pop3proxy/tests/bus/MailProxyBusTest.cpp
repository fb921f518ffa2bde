// The proxy program on a private bus: started with "/Startup" it relays at
// once, holds its named mutex, is switched off through its object from
// another process, and ends after the last release.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/sync/Mutex.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ServerRegistration.h"
#include "servers/pop3proxy/NQPop3ProxyServer.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"
#include "servers/pop3proxy/tests/Pop3TestMails.h"
#include "servers/pop3proxy/tests/Pop3TestServer.h"

namespace pennaro::testing {
namespace {

TEST(MailProxyProgram, StartupRelaysAndRunningZeroFromAClientEndsIt) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    RegisterBuiltServer(MAIL_PROXY_TRANSLATOR);
    Pop3TestServer server(Pop3TestMails());
    PrefFile prefs = OpenProxyServerPrefs();
    prefs.WriteDWORD("ProxyBasedTranslationPort", 0);
    prefs.WriteString("MailServerAddress", "127.0.0.1");
    prefs.WriteDWORD("MailServerPort", server.Port());

    ChildProcess program(MAIL_PROXY_TRANSLATOR, {"/Startup"});
    const std::string logged = program.ReadLine();
    std::smatch port;
    ASSERT_TRUE(std::regex_match(logged, port, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)")))
        << logged;
    const auto proxyPort = static_cast<std::uint16_t>(std::stoi(port[1]));

    // While it runs, another process finds its mutex.
    const HANDLE held = OpenMutex("MailProxyTranslator");
    EXPECT_NE(held, nullptr);
    if (held != nullptr) CloseHandle(held);

    RetrieveThroughRelay(proxyPort, {1});
    const std::vector<std::string> commands = server.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RETR 1"), commands.end());

    ComPtr<INQPop3ProxyServer2> proxy;
    ASSERT_EQ(CoCreateInstance(NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_INQPop3ProxyServer2, proxy.AsOutVoid()),
              S_OK);
    LONG running = 0;
    ASSERT_EQ(proxy->get_Running(&running), S_OK);
    EXPECT_EQ(running, 1);
    // A session still open when the proxy stops is ended before the call
    // returns.
    // (The retrieved mail waits translated, so the proxy greets it itself.)
    RawClient live(proxyPort);
    ASSERT_EQ(live.ReadLine(kTestBound).substr(0, 3), "+OK");
    ASSERT_EQ(proxy->put_Running(0), S_OK);
    bool closed = false;
    live.ReadUntilClose(Milliseconds(2'000), &closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(proxy->get_Running(&running), S_OK);
    EXPECT_EQ(running, 0);
    proxy.Reset();
    EXPECT_EQ(program.Finish(), 0);
    EXPECT_EQ(OpenMutex("MailProxyTranslator"), nullptr);
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
