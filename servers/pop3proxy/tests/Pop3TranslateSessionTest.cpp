// Translated mails end to end: mails retrieved through the relay come back
// translated at the same account's next session, served by the proxy.
#include <gtest/gtest.h>

#include <regex>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/TranslateAgent.h"
#include "servers/pop3proxy/tests/FakeMailEngine.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"
#include "servers/pop3proxy/tests/Pop3TestMails.h"
#include "servers/pop3proxy/tests/Pop3TestServer.h"

namespace pennaro::testing {
namespace {

const std::string kWelcome = std::string(TranslateAgent::kGreeting) + "\r\n";

// The lines of a multi-line reply without the status line and the final
// ".", un-stuffed; empty when the reply does not end where it should.
std::vector<std::string> Unstuffed(const std::string& reply) {
    std::vector<std::string> lines;
    std::size_t at = reply.find("\r\n") + 2;
    for (;;) {
        const std::size_t end = reply.find("\r\n", at);
        if (end == std::string::npos) return {};
        std::string line = reply.substr(at, end - at);
        at = end + 2;
        if (line == ".") return at == reply.size() ? lines : std::vector<std::string>{};
        lines.push_back(line.size() > 1 && line[0] == '.' ? line.substr(1) : line);
    }
}

// The text of a served mail's text parts, decoded (Shift_JIS for Japanese),
// lines ended by LF.
std::string DecodedText(const std::vector<std::string>& lines) {
    EMail2 mail;
    if (!mail.SetMail(lines)) return "<unreadable>";
    if (mail.contentType == MailContentType::TextPlain) mail.singlePartMode = true;
    MailBodyCoder coder;
    if (!coder.DecodeMail(mail)) return "<undecodable>";
    std::vector<std::string> body;
    mail.GetBody(body);
    std::string text;
    for (const auto& line : body) text += line + "\n";
    return text;
}

class TranslatedMails : public ::testing::Test {
protected:
    void SetUp() override {
        LastAcceptedAccount::Forget();
        server = std::make_unique<Pop3TestServer>(Pop3TestMails());
        proxy = std::make_unique<ProxyUnderTest>("127.0.0.1", server->Port(), Pop3ProxyTimeouts{}, &engine);
        OpenMailerRulePrefs().WriteDWORD("Mail Limit Size", 32);
        // The Japanese mail is chosen too (its text is not English).
        OpenMailerRulePrefs().WriteDWORD("AllMail", 1);
        ASSERT_TRUE(proxy->proxy->WaitUntilListening(10'000));
    }
    Pop3ServerThread& Proxy() { return *proxy->proxy; }
    std::uint16_t Port() { return proxy->Port(); }
    RawClient LoggedIn(const std::string& user = "reader", const std::string& password = "secret words") {
        RawClient client(Port());
        EXPECT_EQ(client.ReadLine(kTestBound), kWelcome);
        EXPECT_EQ(Ask(client, "USER " + user), "+OK\r\n");
        Ask(client, "PASS " + password);
        return client;
    }

    FakeMailEngine engine;
    std::unique_ptr<Pop3TestServer> server;
    std::unique_ptr<ProxyUnderTest> proxy;
};

TEST_F(TranslatedMails, ComeBackAtTheNextSessionOfTheSameAccount) {
    EXPECT_FALSE(Proxy().HaveTranslateMail());
    EXPECT_FALSE(Proxy().IsTranslating());
    RetrieveThroughRelay(Port(), {1, 2, 3});
    ASSERT_TRUE(proxy->translator()->WaitForTranslated(3, 10'000));
    EXPECT_TRUE(Proxy().HaveTranslateMail());
    // The HTML part went to the engine in HTML mode, which is off again.
    const auto inputs = engine.Inputs();
    std::size_t page = inputs.size();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].source.find("HTML part.") != std::string::npos) page = i;
    }
    ASSERT_LT(page + 1, inputs.size());  // the page, then the Japanese mail's text
    EXPECT_TRUE(inputs[page].html);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i != page) {
            EXPECT_FALSE(inputs[i].html) << inputs[i].source;
        }
    }
    EXPECT_FALSE(engine.HtmlMode());

    RawClient client(Port());
    EXPECT_EQ(client.ReadLine(kTestBound), kWelcome);
    EXPECT_EQ(Ask(client, "STAT"), "-ERR Unknown command: STAT\r\n");  // before USER
    EXPECT_EQ(Ask(client, "USER reader"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "PASS secret words"), "+OK\r\n");

    const std::string list = Ask(client, "LIST", true);
    const std::regex listForm("\\+OK\r\n1 (\\d+)\r\n2 (\\d+)\r\n3 (\\d+)\r\n\\.\r\n");
    std::smatch sizes;
    ASSERT_TRUE(std::regex_match(list, sizes, listForm)) << list;
    const long total = std::stol(sizes[1]) + std::stol(sizes[2]) + std::stol(sizes[3]);
    EXPECT_EQ(Ask(client, "STAT"), "+OK 3 " + std::to_string(total) + "\r\n");
    EXPECT_EQ(Ask(client, "LIST 2"), "+OK 2 " + std::string(sizes[2]) + "\r\n");
    EXPECT_TRUE(std::regex_match(Ask(client, "UIDL", true),
                                 std::regex("\\+OK\r\n1 [0-9a-f]{32}\r\n2 [0-9a-f]{32}\r\n3 [0-9a-f]{32}\r\n\\.\r\n")));
    EXPECT_TRUE(std::regex_match(Ask(client, "UIDL 1"), std::regex("\\+OK 1 [0-9a-f]{32}\r\n")));

    const std::string plain = Ask(client, "RETR 1", true);
    const auto plainLines = Unstuffed(plain);
    ASSERT_FALSE(plainLines.empty()) << plain;
    // The served size is the mail's size: its lines, the empty line and ".".
    std::size_t octets = 3;
    for (const auto& line : plainLines) octets += line.size() + 2;
    EXPECT_EQ(std::to_string(octets), std::string(sizes[1]));
    EXPECT_NE(plain.find("Subject: TR: Plain\r\n"), std::string::npos);
    // A US-ASCII text is relabelled as the mail model writes it back.
    EXPECT_NE(plain.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(plain.find("\r\nHello, this is a plain mail.\r\nSee you.\r\n|JA["), std::string::npos) << plain;

    // Japanese in ISO-2022-JP and base64 stays so, with the translation.
    const std::string japanese = Ask(client, "RETR 3", true);
    EXPECT_NE(japanese.find("Subject: TR: =?ISO-2022-JP?B?"), std::string::npos) << japanese;
    EXPECT_NE(japanese.find("charset=iso-2022-jp"), std::string::npos);
    EXPECT_NE(japanese.find("Content-Transfer-Encoding: base64"), std::string::npos);
    EXPECT_EQ(japanese.find("|JA["), std::string::npos);  // encoded, not in the clear
    const std::string text = DecodedText(Unstuffed(japanese));
    EXPECT_NE(text.find("\x93\xfa\x96\x7b\x8c\xea\n|JA["), std::string::npos) << text;

    const std::string multipart = Ask(client, "RETR 2", true);
    ASSERT_FALSE(Unstuffed(multipart).empty()) << multipart;
    EXPECT_NE(multipart.find("Subject: TR: Multipart\r\n"), std::string::npos);
    // The translated page's first line begins with a dot: it arrives stuffed.
    EXPECT_NE(multipart.find("\r\n..translated page\r\n"), std::string::npos) << multipart;

    const std::string top = Ask(client, "TOP 1 0", true);
    EXPECT_EQ(top.rfind("+OK\r\nFrom: a@example.com\r\n", 0), 0u) << top;
    EXPECT_EQ(top.find("Hello"), std::string::npos);
    EXPECT_EQ(Ask(client, "TOP 1"), "-ERR syntax error\r\n");
    EXPECT_EQ(Ask(client, "TOP 1 -1"), "-ERR syntax error\r\n");
    EXPECT_EQ(Ask(client, "RETR 4"), "-ERR no such message.\r\n");
    EXPECT_EQ(Ask(client, "LIST 0"), "-ERR no such message.\r\n");
    EXPECT_EQ(Ask(client, "uidl x"), "-ERR no such message.\r\n");
    EXPECT_EQ(Ask(client, "CAPA"), "-ERR Unknown command: CAPA\r\n");
    // No second login in a served session.
    EXPECT_EQ(Ask(client, "USER reader"), "-ERR Unknown command: USER\r\n");
    EXPECT_EQ(Ask(client, "PASS secret words"), "-ERR Unknown command: PASS\r\n");

    EXPECT_EQ(Ask(client, "DELE 2"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "DELE 2"), "-ERR\r\n");
    EXPECT_EQ(Ask(client, "RETR 2"), "-ERR no such message.\r\n");
    EXPECT_EQ(Ask(client, "STAT"), "+OK 2 " + std::to_string(total - std::stol(sizes[2])) + "\r\n");
    EXPECT_TRUE(std::regex_match(Ask(client, "LIST", true), std::regex("\\+OK\r\n1 \\d+\r\n3 \\d+\r\n\\.\r\n")));
    EXPECT_EQ(Ask(client, "RSET"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "STAT"), "+OK 3 " + std::to_string(total) + "\r\n");
    EXPECT_EQ(Ask(client, "DELE 1"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "DELE 2"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "DELE 3"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "STAT"), "+OK 0 0\r\n");
    EXPECT_EQ(Ask(client, "LIST", true), "+OK\r\n.\r\n");
    EXPECT_EQ(Ask(client, "QUIT"), "+OK\r\n");
    bool closed = false;
    client.ReadUntilClose(kTestBound, &closed);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(Proxy().WaitForFinishedConnections(2, 10'000));
    EXPECT_FALSE(Proxy().HaveTranslateMail());

    // Nothing waits: the next session is relayed again.
    RawClient third(Port());
    EXPECT_EQ(third.ReadLine(kTestBound), "+OK POP3 test server ready\r\n");
}

// Only mails marked deleted go, and only at QUIT; a session that ends
// without QUIT gives every mail back.
TEST_F(TranslatedMails, OnlyDeletedMailsGoAtQuit) {
    RetrieveThroughRelay(Port(), {1, 2});
    ASSERT_TRUE(proxy->translator()->WaitForTranslated(2, 10'000));
    {
        RawClient client = LoggedIn();
        EXPECT_EQ(Ask(client, "DELE 1"), "+OK\r\n");
        EXPECT_EQ(Ask(client, "DELE 2"), "+OK\r\n");
    }  // closed without QUIT
    ASSERT_TRUE(Proxy().WaitForFinishedConnections(2, 10'000));
    {
        RawClient client = LoggedIn();
        EXPECT_EQ(Ask(client, "STAT").rfind("+OK 2 ", 0), 0u);
        EXPECT_EQ(Ask(client, "DELE 1"), "+OK\r\n");
        EXPECT_EQ(Ask(client, "QUIT"), "+OK\r\n");
    }
    ASSERT_TRUE(Proxy().WaitForFinishedConnections(3, 10'000));
    RawClient client = LoggedIn();
    const std::string list = Ask(client, "LIST", true);
    EXPECT_TRUE(std::regex_match(list, std::regex("\\+OK\r\n1 \\d+\r\n\\.\r\n"))) << list;
    EXPECT_NE(Ask(client, "RETR 1", true).find("Subject: TR: Multipart"), std::string::npos);
}

// Another account, or the same user with another password, never reaches
// the waiting mails: after the welcome line the proxy replays USER and PASS
// to the real server and relays from the PASS reply on.
TEST_F(TranslatedMails, AnotherAccountIsRelayed) {
    RetrieveThroughRelay(Port(), {1});
    ASSERT_TRUE(proxy->translator()->WaitForTranslated(1, 10'000));
    const std::size_t commandsBefore = server->Commands().size();
    {
        RawClient client = LoggedIn("reader", "guessed");
        // The PASS reply came from the server.
        EXPECT_EQ(Ask(client, "STAT"), "-ERR say USER first\r\n");
    }
    const auto commands = server->Commands();
    ASSERT_GE(commands.size(), commandsBefore + 3);
    EXPECT_EQ(commands[commandsBefore], "USER reader");
    EXPECT_EQ(commands[commandsBefore + 1], "PASS guessed");
    EXPECT_TRUE(Proxy().HaveTranslateMail());

    // Account B on another server: relayed byte for byte from its PASS reply.
    Pop3TestServerOptions other;
    other.user = "bee";
    other.password = "b-words";
    Pop3TestServer serverB(Pop3TestMails(), other);
    OpenProxyServerPrefs().WriteDWORD("MailServerPort", serverB.Port());
    {
        RawClient client(Port());
        EXPECT_EQ(client.ReadLine(kTestBound), kWelcome);
        EXPECT_EQ(Ask(client, "USER bee"), "+OK\r\n");
        EXPECT_EQ(Ask(client, "PASS b-words"), "+OK mailbox open\r\n");
        RawClient direct(serverB.Port());
        direct.ReadLine(kTestBound);
        Ask(direct, "USER bee");
        Ask(direct, "PASS b-words");
        for (const char* command : {"STAT", "LIST", "RETR 4"}) {
            const bool multi = std::string(command) != "STAT";
            EXPECT_EQ(Ask(client, command, multi), Ask(direct, command, multi)) << command;
        }
        EXPECT_EQ(Ask(client, "QUIT"), "+OK bye\r\n");
    }
    EXPECT_TRUE(Proxy().HaveTranslateMail());  // A's mail still waits

    // And A gets it.
    OpenProxyServerPrefs().WriteDWORD("MailServerPort", server->Port());
    RawClient client = LoggedIn();
    EXPECT_NE(Ask(client, "RETR 1", true).find("Subject: TR: Plain"), std::string::npos);
}

TEST_F(TranslatedMails, FailedTranslationsLeaveTheirReportInTheServedMail) {
    for (int code : {MailTranslationEngine::kNoEngine, MailTranslationEngine::kSourceTooLong,
                     MailTranslationEngine::kTranslationFailed, MailTranslationEngine::kResultTooLong}) {
        SCOPED_TRACE(code);
        engine.FailWith(code);
        const std::size_t before = proxy->translator()->HaveTranslateMail() ? 1 : 0;
        ASSERT_EQ(before, 0u);
        RetrieveThroughRelay(Port(), {3});
        ASSERT_TRUE(proxy->translator()->WaitForTranslated(1 + static_cast<std::size_t>(-2 - code), 10'000));
        RawClient client = LoggedIn();
        const std::string text = DecodedText(Unstuffed(Ask(client, "RETR 1", true)));
        Ask(client, "DELE 1");
        Ask(client, "QUIT");
        // Decoded back, the report stands after the paragraph.
        EXPECT_NE(text.find("\x93\xfa\x96\x7b\x8c\xea\n" + TranslationFailureText(code)), std::string::npos) << text;
        ASSERT_TRUE(Proxy().WaitForFinishedConnections(2 * static_cast<std::size_t>(-1 - code), 10'000));
    }
}

}  // namespace
}  // namespace pennaro::testing

namespace pennaro::testing {
namespace {

// A part in a charset nobody knows and a binary attachment: relayed byte
// for byte, and kept byte for byte in the served translation.
TEST(TranslatedMailParts, UnknownCharsetsAndAttachmentsStayAsTheyCame) {
    const std::string strange = "Strange \xff\xfe bytes in an unknown charset.";
    const std::string attachment = "AAECAwQFBgcICf/+/fz7+g==";
    const std::string mail =
        "From: g@example.com\r\nSubject: Mixed\r\nContent-Type: multipart/mixed; boundary=\"z\"\r\n\r\n"
        "--z\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nEnglish text to translate.\r\n"
        "--z\r\nContent-Type: text/plain; charset=x-unknown-charset\r\n\r\n" + strange + "\r\n"
        "--z\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        attachment + "\r\n--z--\r\n";
    LastAcceptedAccount::Forget();
    Pop3TestServer server({mail});
    FakeMailEngine engine;
    ProxyUnderTest proxy("127.0.0.1", server.Port(), Pop3ProxyTimeouts{}, &engine);
    OpenMailerRulePrefs().WriteDWORD("Mail Limit Size", 32);
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    {
        RawClient client(proxy.Port());
        client.ReadLine(kTestBound);
        Ask(client, "USER reader");
        Ask(client, "PASS secret words");
        EXPECT_EQ(Ask(client, "RETR 1", true), server.RetrReply(1));
        Ask(client, "QUIT");
    }
    ASSERT_TRUE(proxy.translator()->WaitForTranslated(1, 10'000));
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    Ask(client, "USER reader");
    EXPECT_EQ(Ask(client, "PASS secret words"), "+OK\r\n");
    const std::string served = Ask(client, "RETR 1", true);
    EXPECT_NE(served.find("Subject: TR: Mixed"), std::string::npos);
    EXPECT_NE(served.find("|JA["), std::string::npos) << served;
    EXPECT_NE(served.find("charset=x-unknown-charset\r\n\r\n" + strange + "\r\n--z\r\n"), std::string::npos) << served;
    EXPECT_NE(served.find("Content-Transfer-Encoding: base64\r\n\r\n" + attachment + "\r\n--z--\r\n"),
              std::string::npos);
}

// Stopping the proxy with a served session and a relayed one open ends
// every thread before it returns.
TEST(TranslatedMailParts, StoppingWithLiveSessionsOfBothKindsEndsEveryThread) {
    LastAcceptedAccount::Forget();
    Pop3TestServer server(Pop3TestMails());
    FakeMailEngine engine;
    ProxyUnderTest proxy("127.0.0.1", server.Port(), Pop3ProxyTimeouts{}, &engine);
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    {
        RawClient client(proxy.Port());
        client.ReadLine(kTestBound);
        Ask(client, "USER reader");
        Ask(client, "PASS secret words");
        Ask(client, "RETR 1", true);
        Ask(client, "QUIT");
    }
    ASSERT_TRUE(proxy.translator()->WaitForTranslated(1, 10'000));
    RawClient served(proxy.Port());
    EXPECT_EQ(served.ReadLine(kTestBound), std::string(TranslateAgent::kGreeting) + "\r\n");
    Ask(served, "USER reader");
    EXPECT_EQ(Ask(served, "PASS secret words"), "+OK\r\n");
    RawClient relayed(proxy.Port());
    relayed.ReadLine(kTestBound);
    Ask(relayed, "USER other");
    Ask(relayed, "PASS other");  // the server refuses: a relayed session
    proxy.proxy.reset();
    for (RawClient* client : {&served, &relayed}) {
        bool closed = false;
        client->ReadUntilClose(kTestBound, &closed);
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace pennaro::testing
