#pragma once
// A real POP3 server for the proxy's tests, on 127.0.0.1 at an ephemeral
// port. It serves one mailbox of mails to one user and password (USER,
// PASS, STAT, LIST, UIDL, TOP, RETR, DELE, RSET, NOOP, QUIT), and can be
// switched to misbehave the ways real servers and networks do.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ConnectionThreads.h"
#include "platform/net/Listener.h"

namespace pennaro::testing {

struct Pop3TestServerOptions {
    std::string user = "reader";
    std::string password = "secret words";
    // Every reply line goes out as its text and its CR LF in two segments,
    // with the CR and the LF apart as well.
    bool splitLineEnds = false;
    // RETR sends the status line and half of the mail, then closes.
    bool closeInRetr = false;
    // Replies wait this long before each line.
    Milliseconds slowLines{0};
};

class Pop3TestServer {
public:
    // mails: each the text of a mail, lines ended by CR LF, not stuffed.
    explicit Pop3TestServer(std::vector<std::string> mails, Pop3TestServerOptions options = {});
    ~Pop3TestServer();
    Pop3TestServer(const Pop3TestServer&) = delete;
    Pop3TestServer& operator=(const Pop3TestServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // From now on connections are refused: nothing listens at the port.
    void Refuse();
    // Every command line the server received, over all connections.
    std::vector<std::string> Commands() const;
    // The mails still in the mailbox (numbers from 1, as after the last QUIT).
    std::size_t MailCount() const;

    // The exact bytes RETR n sends (status line, stuffed lines, "."), for
    // comparisons.
    std::string RetrReply(std::size_t number) const;

private:
    void AcceptLoop();
    void Serve(Socket& socket);

    std::vector<std::string> mails_;
    Pop3TestServerOptions options_;
    Listener listener_;
    std::uint16_t port_;
    ConnectionThreads threads_;
    mutable std::mutex lock_;
    std::vector<std::string> commands_;
    std::vector<bool> removed_;
    std::thread acceptor_;
};

}  // namespace pennaro::testing
