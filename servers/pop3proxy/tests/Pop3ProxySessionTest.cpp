// Mail client sessions through the proxy on loopback: a raw client talks to
// the proxy, which relays to a real POP3 test server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstring>

#include "platform/net/Listener.h"
#include "platform/sync/Wait.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"
#include "servers/pop3proxy/tests/Pop3TestMails.h"
#include "servers/pop3proxy/tests/Pop3TestServer.h"

namespace pennaro::testing {
namespace {

struct Step {
    std::string command;
    bool multiLine = false;
};

// The whole session as the client sees it: the greeting and every reply.
std::string Converse(std::uint16_t port, const std::vector<Step>& steps) {
    RawClient client(port);
    // Each command in segments of its own, as far as TCP lets it.
    const int on = 1;
    setsockopt(client.Connection().Descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string transcript = client.ReadLine(kTestBound);
    for (const Step& step : steps) transcript += Ask(client, step.command, step.multiLine);
    bool closed = false;
    transcript += client.ReadUntilClose(kTestBound, &closed);
    if (!closed) transcript += "<not closed>";
    return transcript;
}

const std::vector<Step> kWholeSession = {
    {"USER reader"}, {"PASS secret words"},
    {"STAT"},        {"LIST", true},  {"LIST 3"},       {"UIDL", true},
    {"UIDL 2"},      {"TOP 4 1", true}, {"RETR 4", true}, {"RETR 5", true},
    {"RETR 6", true}, {"RETR 9", true}, {"TOP 9 1", true}, {"DELE 1"},
    {"NOOP"},        {"RSET"},        {"LIST ", true},  {"UIDL ", true},
    {"NOOP"},        {"DELE 2"},      {"QUIT"},
};

std::vector<std::string> LinesOf(const std::string& mail) {
    std::vector<std::string> lines;
    EMail2::SplitLines(mail, lines);
    return lines;
}

// Every byte the client receives through the proxy is what the server sent
// a client that spoke to it directly.
TEST(Pop3ProxySession, TheClientReceivesWhatTheServerSent) {
    const struct {
        const char* what;
        Pop3TestServerOptions options;
    } cases[] = {
        {"plain", {}},
        {"line ends split over segments, CR and LF apart", {.splitLineEnds = true}},
        {"a slow server", {.slowLines = Milliseconds(1)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        LastAcceptedAccount::Forget();
        Pop3TestServer direct(Pop3TestMails(), row.options);
        Pop3TestServer relayed(Pop3TestMails(), row.options);
        ProxyUnderTest proxy("127.0.0.1", relayed.Port());
        ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));

        const std::string expected = Converse(direct.Port(), kWholeSession);
        ASSERT_NE(expected.find(direct.RetrReply(4)), std::string::npos);
        EXPECT_EQ(Converse(proxy.Port(), kWholeSession), expected);
        // QUIT went through: the deletion took place on the real server.
        EXPECT_EQ(relayed.MailCount(), 5u);
        EXPECT_EQ(relayed.Commands(), direct.Commands());

        // The copies of RETR 4 and 5 reached the sink un-stuffed and parse as
        // the same mails; mail 6 is over the limit of 1 KB and not copied.
        const auto mails = Pop3TestMails();
        const auto copies = proxy.sink.MailLines();
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0], LinesOf(mails[3]));
        EXPECT_EQ(copies[1], LinesOf(mails[4]));
        EXPECT_NE(std::find(copies[0].begin(), copies[0].end(), "..two dots"), copies[0].end());
        // Only the accepted login is remembered.
        EXPECT_TRUE(LastAcceptedAccount::Matches("reader", "secret words"));
        EXPECT_FALSE(LastAcceptedAccount::Matches("reader", "wrong"));
    }
}

TEST(Pop3ProxySession, TwoCommandsInOneSegmentGetTwoReplies) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK POP3 test server ready\r\n");
    client.Send("USER reader\r\nPASS secret words\r\n");
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK user accepted\r\n");
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK mailbox open\r\n");
    client.Send("NOOP\r\nLIST 2\r\nRSET\r\n");
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK\r\n");
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK 2 " + std::to_string(Pop3TestMails()[1].size()) + "\r\n");
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK\r\n");
    // A command in pieces, its CR and LF apart.
    for (const char* piece : {"ST", "AT\r", "\n"}) client.Send(piece);
    EXPECT_EQ(client.ReadLine(kTestBound).rfind("+OK 6 ", 0), 0u);
}

// Commands out of their state, and commands the relay does not carry, are
// answered by the proxy and never reach the server.
TEST(Pop3ProxySession, LocalRefusals) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    const struct {
        const char* command;
        const char* reply;
    } cases[] = {
        {"PASS secret words", "-ERR Unknown command: PASS\r\n"},
        {"STAT", "-ERR Unknown command: STAT\r\n"},
        {"CAPA", "-ERR Unknown command: CAPA\r\n"},
        {"user reader", "+OK user accepted\r\n"},  // any letter case
        {"USER reader", "-ERR Unknown command: USER\r\n"},
        {"LIST", "-ERR Unknown command: LIST\r\n"},
        {"PASS secret words", "+OK mailbox open\r\n"},
        {"CAPA", "-ERR Unknown command: CAPA\r\n"},
        {"APOP reader 0123456789abcdef", "-ERR Unknown command: APOP\r\n"},
        {"USER other", "-ERR Unknown command: USER\r\n"},
        {"PASS again", "-ERR Unknown command: PASS\r\n"},
        {"NOOP", "+OK\r\n"},
    };
    for (const auto& row : cases) EXPECT_EQ(Ask(client, row.command), row.reply) << row.command;
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"user reader", "PASS secret words", "NOOP"}));
}

// A rejected USER or PASS still moves the session on: after a rejected
// PASS the proxy takes no second login, as the server's answer is not
// interpreted.
TEST(Pop3ProxySession, RejectedLoginsMoveTheSessionOn) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    EXPECT_EQ(Ask(client, "USER nobody"), "+OK user accepted\r\n");
    EXPECT_EQ(Ask(client, "PASS wrong"), "-ERR login failed\r\n");
    EXPECT_EQ(Ask(client, "USER reader"), "-ERR Unknown command: USER\r\n");
    // The server is back in its authorization state and says so.
    EXPECT_EQ(Ask(client, "STAT"), "-ERR say USER first\r\n");
}

TEST(Pop3ProxySession, QuitBeforeUserIsRelayed) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    EXPECT_EQ(Ask(client, "QUIT"), "+OK bye\r\n");
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClose(kTestBound, &closed), "");
    EXPECT_TRUE(closed);
}

TEST(Pop3ProxySession, AnOverlongCommandLineIsRefusedAndClosed) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    // 8 KiB is the longest line taken.
    {
        RawClient client(proxy.Port());
        client.ReadLine(kTestBound);
        EXPECT_EQ(Ask(client, "USER " + std::string(8 * 1024 - 5, 'u')), "+OK user accepted\r\n");
    }
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    client.Send("USER " + std::string(9 * 1024, 'u') + "\r\n");
    bool closed = false;
    const std::string reply = client.ReadUntilClose(kTestBound, &closed);
    EXPECT_EQ(reply.rfind("-ERR", 0), 0u) << reply;
    EXPECT_TRUE(closed);
    EXPECT_EQ(server.Commands().size(), 1u);  // only the 8 KiB one
}

TEST(Pop3ProxySession, TheServerClosingInRetrEndsTheSessionWithNothingQueued) {
    Pop3TestServer server(Pop3TestMails(), {.closeInRetr = true});
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    client.ReadLine(kTestBound);
    Ask(client, "USER reader");
    Ask(client, "PASS secret words");
    client.Send("RETR 6\r\n");
    bool closed = false;
    const std::string got = client.ReadUntilClose(kTestBound, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(got.rfind("+OK", 0), 0u);
    EXPECT_EQ(got.find("\r\n.\r\n"), std::string::npos);
    EXPECT_TRUE(proxy.proxy->WaitForFinishedConnections(1, 10'000));
    EXPECT_TRUE(proxy.sink.MailLines().empty());
}

TEST(Pop3ProxySession, AClientClosingWithoutQuitEndsItsThread) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    {
        RawClient client(proxy.Port());
        client.ReadLine(kTestBound);
        Ask(client, "USER reader");
        client.Send("PASS secret words\r\nNOOP\r\n");
    }
    ASSERT_TRUE(proxy.proxy->WaitForFinishedConnections(1, 10'000));
    // One call collects the connection and its agent.
    proxy.proxy->GarbageCollection(false);
    EXPECT_EQ(proxy.proxy->ConnectionCount(), 0u);
    EXPECT_EQ(proxy.proxy->AgentCount(), 0u);
}

TEST(Pop3ProxySession, AnIdleClientIsLoggedOut) {
    Pop3TestServer server(Pop3TestMails());
    Pop3ProxyTimeouts timeouts;
    timeouts.clientIdle = 100;
    ProxyUnderTest proxy("127.0.0.1", server.Port(), timeouts);
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK POP3 test server ready\r\n");
    bool closed = false;
    client.ReadUntilClose(kTestBound, &closed);
    EXPECT_TRUE(closed);
}

TEST(Pop3ProxySession, ThreeEndedSessionsAreCollectedByThreeCalls) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    for (int i = 0; i < 3; ++i) {
        RawClient client(proxy.Port());
        client.ReadLine(kTestBound);
        Ask(client, "QUIT");
    }
    ASSERT_TRUE(proxy.proxy->WaitForFinishedConnections(3, 10'000));
    for (std::size_t left : {2u, 1u, 0u}) {
        proxy.proxy->GarbageCollection(false);
        EXPECT_EQ(proxy.proxy->ConnectionCount(), left);
        EXPECT_EQ(proxy.proxy->AgentCount(), left);
    }
}

TEST(Pop3ProxySession, StoppingWithLiveSessionsEndsEveryThread) {
    Pop3TestServer server(Pop3TestMails(), {.slowLines = Milliseconds(5)});
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<RawClient>(proxy.Port()));
        clients.back()->ReadLine(kTestBound);
    }
    clients[0]->Send("USER reader\r\n");
    clients[1]->Send("US");
    proxy.proxy.reset();  // stops the listener, every connection and agent
    for (auto& client : clients) {
        bool closed = false;
        client->ReadUntilClose(kTestBound, &closed);
        EXPECT_TRUE(closed);
    }
}

// A listen port that is taken: the notice names the port and the system's
// error, and the server thread ends with a failure.
TEST(Pop3ProxyListener, APortInUseGivesANoticeAndEndsTheThread) {
    Listener held(0);
    NotifierMaker maker;
    RecordingNotices notices;
    OpenProxyServerPrefs().WriteDWORD("ProxyBasedTranslationPort", held.Port());
    Pop3ServerOptions options;
    options.notices = &notices;
    Pop3ServerThread proxy(options);
    EXPECT_FALSE(proxy.WaitUntilListening(10'000));
    EXPECT_TRUE(proxy.StartFailed());
    EXPECT_EQ(WaitForSingleObject(proxy.FinishedEvent().Handle(), 10'000), WAIT_OBJECT_0);
    const auto warnings = notices.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].warning, ProxyWarning::ListenFailed);
    EXPECT_NE(warnings[0].detail.find(":" + std::to_string(held.Port())), std::string::npos);
    EXPECT_NE(warnings[0].detail.find(std::strerror(EADDRINUSE)), std::string::npos);
    EXPECT_EQ(proxy.ConnectionCount(), 0u);
    EXPECT_EQ(maker.LiveCount(), 0u);
}

TEST(Pop3ProxyListener, ListensOnLoopbackAndLogsWhere) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("127.0.0.1", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    EXPECT_NE(proxy.Port(), 0);
    EXPECT_NE(proxy.notices.AllText().find("listening on 127.0.0.1:" + std::to_string(proxy.Port())),
              std::string::npos);
}

// The mail server named as the proxy itself, in any spelling that reaches
// this machine at the listening port, is refused: warning 107, the client is
// closed, and no connection is made to the proxy from inside. (Capitals in
// "LOCALHOST" do not get around it.)
TEST(Pop3ProxyListener, TheProxyNeverConnectsToItself) {
    for (const char* address : {"127.0.0.1", "LOCALHOST", "localhost", "127.0.0.2", "::1"}) {
        SCOPED_TRACE(address);
        ProxyUnderTest proxy("127.0.0.1", 1);
        proxy.resolver.Add("LOCALHOST", {"127.0.0.1"});
        ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
        OpenProxyServerPrefs().WriteString("MailServerAddress", address);
        OpenProxyServerPrefs().WriteDWORD("MailServerPort", proxy.Port());
        RawClient client(proxy.Port());
        bool closed = false;
        EXPECT_EQ(client.ReadUntilClose(kTestBound, &closed), "");
        EXPECT_TRUE(closed);
        EXPECT_TRUE(proxy.notices.WaitForWarnings(ProxyWarning::ServerIsProxy, 1));
        EXPECT_EQ(proxy.proxy->AcceptedCount(), 1u);
    }
}

TEST(Pop3ProxyListener, TheSelfLoopIsWarnedOfAtStart) {
    PrefFile prefs = OpenProxyServerPrefs();
    Listener probe(0);  // a free port to name as both
    const std::uint16_t port = probe.Port();
    probe.Close();
    prefs.WriteDWORD("ProxyBasedTranslationPort", port);
    prefs.WriteString("MailServerAddress", "127.0.0.1");
    prefs.WriteDWORD("MailServerPort", port);
    NotifierMaker maker;
    RecordingNotices notices;
    Pop3ServerOptions options;
    options.notices = &notices;
    Pop3ServerThread proxy(options);
    ASSERT_TRUE(proxy.WaitUntilListening(10'000));  // it listens all the same
    EXPECT_EQ(notices.Count(ProxyWarning::ServerIsProxy), 1u);
}

TEST(Pop3ProxyListener, AnUnknownServerNameIsWarnedOfAndTheNextClientIsServed) {
    Pop3TestServer server(Pop3TestMails());
    ProxyUnderTest proxy("pop.unknown.test", server.Port());
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    {
        RawClient client(proxy.Port());
        bool closed = false;
        EXPECT_EQ(client.ReadUntilClose(kTestBound, &closed), "");
        EXPECT_TRUE(closed);
        EXPECT_TRUE(proxy.notices.WaitForWarnings(ProxyWarning::ServerNotFound, 1));
    }
    proxy.resolver.Add("pop.known.test", {"127.0.0.1"});
    OpenProxyServerPrefs().WriteString("MailServerAddress", "pop.known.test");
    RawClient client(proxy.Port());
    EXPECT_EQ(client.ReadLine(kTestBound), "+OK POP3 test server ready\r\n");
    EXPECT_EQ(proxy.notices.Count(ProxyWarning::ServerNotFound), 1u);
}

TEST(Pop3ProxySession, AnUnreachableServerClosesTheClientWithoutAReply) {
    Listener probe(0);
    const std::uint16_t port = probe.Port();
    probe.Close();  // nothing listens there now
    ProxyUnderTest proxy("127.0.0.1", port);
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
    RawClient client(proxy.Port());
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClose(kTestBound, &closed), "");
    EXPECT_TRUE(closed);
}

// The password reaches no log, and the last accepted account changes only
// on "+OK" to PASS.
TEST(Pop3ProxySession, PasswordsStayOutOfLogsAndOnlyAcceptedLoginsAreRemembered) {
    LastAcceptedAccount::Forget();
    ::testing::internal::CaptureStderr();
    Pop3TestServerOptions options;
    options.password = "hunter-2-secret";
    Pop3TestServer server(Pop3TestMails(), options);
    std::string logged;
    {
        ProxyUnderTest proxy("127.0.0.1", server.Port());
        ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));
        {
            RawClient client(proxy.Port());
            client.ReadLine(kTestBound);
            Ask(client, "USER reader");
            EXPECT_EQ(Ask(client, "PASS not-hunter-2"), "-ERR login failed\r\n");
            Ask(client, "QUIT");
        }
        EXPECT_FALSE(LastAcceptedAccount::Get().has_value());
        {
            RawClient client(proxy.Port());
            client.ReadLine(kTestBound);
            Ask(client, "USER reader");
            EXPECT_EQ(Ask(client, "PASS hunter-2-secret"), "+OK mailbox open\r\n");
            Ask(client, "QUIT");
        }
        ASSERT_TRUE(LastAcceptedAccount::Get().has_value());
        EXPECT_EQ(LastAcceptedAccount::Get()->user, "reader");
        EXPECT_TRUE(LastAcceptedAccount::Matches("reader", "hunter-2-secret"));
        {
            // A later failed login leaves the account as it was.
            RawClient client(proxy.Port());
            client.ReadLine(kTestBound);
            Ask(client, "USER reader");
            Ask(client, "PASS not-hunter-2");
            Ask(client, "QUIT");
        }
        EXPECT_TRUE(LastAcceptedAccount::Matches("reader", "hunter-2-secret"));
        logged = proxy.notices.AllText();
    }
    logged += ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("listening on"), std::string::npos);  // the capture did see the log
    EXPECT_EQ(logged.find("hunter-2"), std::string::npos);
}

}  // namespace
}  // namespace pennaro::testing
