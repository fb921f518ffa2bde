// The proxy over the real E-to-J engine: the engine and the locator
// registered in the test's configuration and loaded into this process (no
// bus), found by the engine holder for the stored pair.
#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/testsupport/ServerRegistration.h"
#include "servers/mailmodel/tests/DecodedMail.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/Pennaro2000Engine.h"
#include "servers/pop3proxy/TranslateAgent.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"
#include "servers/pop3proxy/tests/Pop3TestServer.h"

namespace pennaro::testing {
namespace {

TEST(Pop3ProxyOverTheEngine, AnEnglishMailComesBackTranslatedAtTheNextSession) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    LastAcceptedAccount::Forget();
    {
        Pop3TestServer server(
            {"From: a@example.com\r\nSubject: Books\r\nContent-Type: text/plain\r\n\r\n"
             "I read a book.\r\n\r\nThe cat sleeps.\r\n"});
        Pennaro2000Engine engine;
        ProxyUnderTest proxy("127.0.0.1", server.Port(), Pop3ProxyTimeouts{}, &engine);
        OpenMailerRulePrefs().WriteDWORD("Mail Limit Size", 32);
        OpenMailerRulePrefs().WriteDWORD("AllMail", 1);
        ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));

        RetrieveThroughRelay(proxy.Port(), {1});
        ASSERT_TRUE(proxy.translator()->WaitForTranslated(1, 60'000));

        RawClient client(proxy.Port());
        EXPECT_EQ(client.ReadLine(kTestBound), std::string(TranslateAgent::kGreeting) + "\r\n");
        EXPECT_EQ(Ask(client, "USER reader"), "+OK\r\n");
        EXPECT_EQ(Ask(client, "PASS secret words"), "+OK\r\n");
        const std::string reply = Ask(client, "RETR 1", true);
        Ask(client, "QUIT");
        EXPECT_NE(reply.find("Subject: TR: Books\r\n"), std::string::npos) << reply;
        EXPECT_NE(reply.find("charset=iso-2022-jp"), std::string::npos) << reply;

        // The mail between the status line and the end line ".".
        const std::size_t start = reply.find("\r\n") + 2;
        const std::vector<std::string> body = DecodedBodyLines(
            reply.substr(start, reply.size() - start - std::string(".\r\n").size()));
        std::string text;
        for (const std::string& line : body) text += line + "\n";
        EXPECT_NE(text.find("I read a book.\n| "), std::string::npos) << text;
        EXPECT_NE(text.find("The cat sleeps.\n| "), std::string::npos) << text;
        for (const std::string& line : body) {
            if (line.rfind("|", 0) == 0) {
                EXPECT_TRUE(HasJapanese(line)) << line;
            }
        }
    }
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
