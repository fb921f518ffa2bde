// The test server itself, spoken to by a raw client: what the proxy's
// session tests rely on.
#include "servers/pop3proxy/tests/Pop3TestServer.h"

#include <gtest/gtest.h>

#include "platform/net/Connect.h"
#include "platform/net/testing/RawClient.h"
#include "servers/pop3proxy/tests/Pop3TestMails.h"

namespace pennaro::testing {
namespace {

using namespace std::chrono_literals;

constexpr Milliseconds kBound = 10s;

// Sends a command and reads one reply line, or a whole multi-line reply.
std::string Ask(RawClient& client, const std::string& command, bool multiLine = false) {
    client.Send(command + "\r\n");
    std::string reply = client.ReadLine(kBound);
    if (!multiLine || reply.rfind("-", 0) == 0) return reply;
    for (std::string line; (line = client.ReadLine(kBound)) != "" ;) {
        reply += line;
        if (line == ".\r\n") break;
    }
    return reply;
}

TEST(Pop3TestServer, ServesAWholeSession) {
    const auto mails = Pop3TestMails();
    Pop3TestServer server(mails);
    RawClient client(server.Port());
    EXPECT_EQ(client.ReadLine(kBound), "+OK POP3 test server ready\r\n");
    EXPECT_EQ(Ask(client, "STAT"), "-ERR say USER first\r\n");
    EXPECT_EQ(Ask(client, "USER reader"), "+OK user accepted\r\n");
    EXPECT_EQ(Ask(client, "PASS secret words"), "+OK mailbox open\r\n");

    std::size_t octets = 0;
    for (const std::string& mail : mails) octets += mail.size();
    EXPECT_EQ(Ask(client, "STAT"), "+OK 6 " + std::to_string(octets) + "\r\n");
    EXPECT_EQ(Ask(client, "LIST 2"), "+OK 2 " + std::to_string(mails[1].size()) + "\r\n");
    // A trailing blank asks for the whole list.
    const std::string list = Ask(client, "LIST ", true);
    EXPECT_EQ(list.substr(0, 5), "+OK\r\n");
    EXPECT_NE(list.find("6 " + std::to_string(mails[5].size()) + "\r\n.\r\n"), std::string::npos);
    EXPECT_EQ(Ask(client, "UIDL 3"), "+OK 3 uid-3\r\n");
    EXPECT_EQ(Ask(client, "TOP 4 1", true), "+OK " + std::to_string(mails[3].size()) +
                                                " octets\r\nFrom: d@example.com\r\nSubject: Dots\r\n\r\n..\r\n.\r\n");
    EXPECT_EQ(Ask(client, "RETR 4", true), server.RetrReply(4));
    EXPECT_NE(server.RetrReply(4).find("\r\n...two dots\r\n"), std::string::npos);
    EXPECT_EQ(Ask(client, "RETR 9"), "-ERR no such message\r\n");
    EXPECT_EQ(Ask(client, "DELE 1"), "+OK deleted\r\n");
    EXPECT_EQ(Ask(client, "RSET"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "DELE 2"), "+OK deleted\r\n");
    EXPECT_EQ(Ask(client, "NOOP"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "QUIT"), "+OK bye\r\n");
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClose(kBound, &closed), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(server.MailCount(), 5u);
    EXPECT_EQ(server.Commands().front(), "STAT");
}

TEST(Pop3TestServer, RejectsAWrongPassword) {
    Pop3TestServer server(Pop3TestMails());
    RawClient client(server.Port());
    client.ReadLine(kBound);
    EXPECT_EQ(Ask(client, "USER reader"), "+OK user accepted\r\n");
    EXPECT_EQ(Ask(client, "PASS wrong"), "-ERR login failed\r\n");
    EXPECT_EQ(Ask(client, "STAT"), "-ERR say USER first\r\n");
}

TEST(Pop3TestServer, Switches) {
    {
        Pop3TestServerOptions options;
        options.splitLineEnds = true;
        Pop3TestServer server(Pop3TestMails(), options);
        RawClient client(server.Port());
        EXPECT_EQ(client.ReadLine(kBound), "+OK POP3 test server ready\r\n");
    }
    {
        Pop3TestServerOptions options;
        options.closeInRetr = true;
        Pop3TestServer server(Pop3TestMails(), options);
        RawClient client(server.Port());
        client.ReadLine(kBound);
        Ask(client, "USER reader");
        Ask(client, "PASS secret words");
        client.Send("RETR 1\r\n");
        bool closed = false;
        const std::string partial = client.ReadUntilClose(kBound, &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(partial.rfind("+OK", 0), 0u);
        EXPECT_EQ(partial.find("\r\n.\r\n"), std::string::npos);
    }
    {
        Pop3TestServer server(Pop3TestMails());
        const std::uint16_t port = server.Port();
        server.Refuse();
        try {
            Connect("127.0.0.1", port, kBound);
            ADD_FAILURE() << "a refusing server took a connection";
        } catch (const SocketError& error) {
            EXPECT_EQ(error.Kind(), SocketErrorKind::Refused);
        }
    }
}

}  // namespace
}  // namespace pennaro::testing
